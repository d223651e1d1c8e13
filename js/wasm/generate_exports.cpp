// generate() in the module: the request is read option by option by the
// rules' BatchArguments (each option's text written to units() first),
// then its rows are handed out a chunk at a time, so that memory stays the
// same however many are asked for. Several batches may be open at once
// (each of generateIter's iterators holds one), by number. A bad option
// throws BatchArgumentError, which the JavaScript side turns into a
// RangeError; those calls are guarded (call_guard.hpp).
#include "talvenor/batch_arguments.hpp"
#include "talvenor/batch_rows.hpp"
#include "talvenor/id_report.hpp"
#include "call_guard.hpp"
#include "module_io.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

talvenor::BatchArguments arguments;
// Open batches by number - 1; a closed one's place is taken again.
std::vector<std::unique_ptr<talvenor::BatchRows>> batches;

talvenor::BatchRows* OpenBatchNumbered(unsigned batch) {
  return batch >= 1 && batch <= batches.size() ? batches[batch - 1].get() : nullptr;
}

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
TALVENOR_EXPORT(talvenor_batch_reset) void BatchReset() { arguments = {}; }

// One option, by its number, from the `count` units written to units().
// A number past the list is handed on as an empty name, which the rules
// refuse as they refuse any name they do not know.
TALVENOR_EXPORT(talvenor_batch_argument) void BatchArgument(unsigned which,
                                                            std::size_t count) {
  const std::string_view name =
      which < talvenor::BatchArgumentNames.size() ? talvenor::BatchArgumentNames[which]
                                                  : std::string_view();
  const std::string_view value = talvenor::js::TextOfUnits(count);
  talvenor::BatchArguments next;
  {
    const talvenor::js::CallGuard guard;
    next = arguments;
    next.Set(name, value);
  }
  arguments = std::move(next);
}

// Opens the batch of the request (refusing one that cannot be produced in
// full); returns its number, throws on a bad request.
TALVENOR_EXPORT(talvenor_batch_open) unsigned BatchOpen() {
  std::unique_ptr<talvenor::BatchRows> opened;
  {
    const talvenor::js::CallGuard guard;
    opened = std::make_unique<talvenor::BatchRows>(arguments.Request());
  }
  std::size_t place = 0;
  while (place < batches.size() && batches[place]) ++place;
  if (place == batches.size()) batches.emplace_back();
  batches[place] = std::move(opened);
  return static_cast<unsigned>(place + 1);
}

// Forgets an open batch.
TALVENOR_EXPORT(talvenor_batch_close) void BatchClose(unsigned batch) {
  if (OpenBatchNumbered(batch) != nullptr) batches[batch - 1].reset();
}

// The next rows of an open batch, at most `most` of them, into the output,
// each followed by a line feed (no row holds one); returns how many.
TALVENOR_EXPORT(talvenor_batch_next) std::size_t BatchNext(unsigned batch, std::size_t most) {
  talvenor::BatchRows* const open = OpenBatchNumbered(batch);
  if (open == nullptr) return 0;
  talvenor::BatchRows& rows = *open;
  std::string& out = talvenor::js::Output();
  out.clear();
  std::size_t given = 0;
  for (; given < most; ++given) {
    const std::optional<talvenor::BatchRow> row = rows.Next();
    if (!row) break;
    out.append(row->text);
    out.push_back('\n');
  }
  return given;
}
