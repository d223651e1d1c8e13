// The encodings an input file may come in, as the rules name them, and the
// rules' guess of a file's encoding from its first bytes: the web page
// reads a file as talvenor-cli would.
#include "talvenor/id_report.hpp"
#include "talvenor/input_encoding.hpp"
#include "module_io.hpp"

#include <cstddef>
#include <string>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// {"names":[the listed names, the default first],"examinedBytes":n} in the
// output.
TALVENOR_EXPORT(talvenor_encodings) void Encodings() {
  std::string& out = talvenor::js::Output();
  out.assign("{\"names\":[");
  for (const auto& entry : talvenor::InputEncodingNames) {
    if (!entry.listed) continue;
    if (out.back() != '[') out.push_back(',');
    talvenor::AppendJsonString(out, entry.name);
  }
  out.append("],\"examinedBytes\":");
  out.append(std::to_string(talvenor::EncodingExaminedBytes));
  out.push_back('}');
}

// The name of the encoding of the `count` bytes written to units() (bytes,
// two to a unit) in the output: utf-8, big5, utf-16le or utf-16be.
TALVENOR_EXPORT(talvenor_guess_encoding) void GuessEncoding(std::size_t count) {
  const auto* bytes = reinterpret_cast<const char*>(talvenor::js::Units());
  talvenor::js::Output().assign(
      talvenor::InputEncodingName(talvenor::GuessInputEncoding(std::string_view(bytes, count))));
}
