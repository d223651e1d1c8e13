// talvenor-cli verify's rows against the plain reading: the input's first
// two bytes choose the options (format, --only-invalid/--only-valid,
// --normalise, --summary, --column with a name or number, --append,
// --flexible, a tab delimiter), the third how many files the rest is cut
// into; RunVerify's
// output must equal ReferenceVerify's byte for byte.
#include "io/output_buffer.hpp"
#include "verify_command.hpp"
#include "verify_reference.hpp"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace talvenor::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static const std::filesystem::path dir = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("talvenor-verify-rows-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  const std::uint8_t choice = data[0];
  const std::uint8_t columns = data[1];
  const std::size_t files = 1 + data[2] % 3;
  const std::string body(reinterpret_cast<const char*>(data + 3), size - 3);

  VerifyOptions options;
  options.format = static_cast<OutputFormat>(choice % 3);
  options.onlyInvalid = (choice & 0x04) != 0;
  options.onlyValid = (choice & 0x08) != 0 && !options.onlyInvalid;
  options.normalise = (choice & 0x10) != 0;
  options.summary = (choice & 0x20) != 0 && !options.onlyInvalid && !options.onlyValid;
  if ((columns & 0x01) != 0) {
    options.column = (columns & 0x02) != 0 ? std::string("id") : std::to_string(1 + columns % 4);
    options.header = (columns & 0x04) != 0 && options.column != "id";
    options.append = (columns & 0x08) != 0 && !options.summary;
    options.flexible = (columns & 0x20) != 0 && options.append;
    if ((columns & 0x10) != 0) {
      options.delimiter = '\t';
      options.delimiterGiven = true;
    }
  }

  std::vector<ReferenceInput> inputs;
  const std::size_t part = body.size() / files;
  for (std::size_t i = 0; i < files; ++i) {
    const std::string path = (dir / ("in" + std::to_string(i))).string();
    const std::string text = body.substr(i * part, i + 1 == files ? std::string::npos : part);
    std::ofstream(path, std::ios::binary) << text;
    options.files.push_back(path);
    inputs.push_back({path, text});
  }
  const std::optional<std::string> expected = ReferenceVerify(options, inputs);
  OutputBuffer out(OutputBuffer::InMemory);
  int status = 2;
  try {
    status = RunVerify(options, out);
  } catch (const std::exception&) {
  }
  if (!expected) {
    if (status != 2) std::abort();  // the reference saw an error RunVerify did not
    return 0;
  }
  if (status == 2 || out.Text() != *expected) std::abort();
  return 0;
}
