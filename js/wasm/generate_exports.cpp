// generate() in the module: the request is read option by option by the
// rules' BatchArguments (each option's text written to units() first),
// then its rows are handed out a chunk at a time, so that memory stays the
// same however many are asked for. A bad option throws BatchArgumentError,
// which the JavaScript side turns into a RangeError.
#include "talvenor/batch_arguments.hpp"
#include "talvenor/batch_rows.hpp"
#include "talvenor/id_report.hpp"
#include "module_io.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

talvenor::BatchArguments arguments;
std::optional<talvenor::BatchRows> rows;

}  // namespace

// The names of the arguments by number, as a JSON array in the output: the
// rules' BatchArgumentNames, whose places are the numbers JavaScript hands
// options over by.
TALVENOR_EXPORT(talvenor_batch_argument_names) void WriteArgumentNames() {
  std::string& out = talvenor::js::Output();
  out.assign("[");
  for (const std::string_view name : talvenor::BatchArgumentNames) {
    if (out.size() > 1) out.push_back(',');
    talvenor::AppendJsonString(out, name);
  }
  out.push_back(']');
}

// Forgets the last request; every option takes its default.
TALVENOR_EXPORT(talvenor_batch_reset) void BatchReset() {
  rows.reset();
  arguments = {};
}

// One option, by its number, from the `count` units written to units().
// A number past the list is handed on as an empty name, which the rules
// refuse as they refuse any name they do not know.
TALVENOR_EXPORT(talvenor_batch_argument) void BatchArgument(unsigned which,
                                                            std::size_t count) {
  const std::string_view name =
      which < talvenor::BatchArgumentNames.size() ? talvenor::BatchArgumentNames[which]
                                                  : std::string_view();
  arguments.Set(name, talvenor::js::TextOfUnits(count));
}

// Opens the batch of the request (refusing one that cannot be produced in
// full); returns nothing, throws on a bad request.
TALVENOR_EXPORT(talvenor_batch_open) void BatchOpen() { rows.emplace(arguments.Request()); }

// The next rows, at most `most` of them, into the output, each followed by
// a line feed (no row holds one); returns how many.
TALVENOR_EXPORT(talvenor_batch_next) std::size_t BatchNext(std::size_t most) {
  std::string& out = talvenor::js::Output();
  out.clear();
  std::size_t given = 0;
  for (; given < most; ++given) {
    const std::optional<talvenor::BatchRow> row = rows->Next();
    if (!row) break;
    out.append(row->text);
    out.push_back('\n');
  }
  return given;
}
