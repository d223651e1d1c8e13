// generate() in the module: the request is read argument by argument with
// the rules' own parsers (each argument's text written to units() first),
// then its rows are handed out a chunk at a time, so that memory stays the
// same however many are asked for. A bad argument throws
// BatchArgumentError, which the JavaScript side turns into a RangeError.
#include "talvenor/batch_arguments.hpp"
#include "talvenor/batch_rows.hpp"
#include "talvenor/id_report.hpp"
#include "module_io.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// The arguments of a request, numbered as JavaScript hands them over, with
// the rules' names for them (talvenor_batch_argument_names).
enum class Argument : unsigned { Count, Kind, Place, Gender, Category, Seed, Unique, Invalid };
constexpr std::string_view ArgumentNames[] = {
    talvenor::CountArgument,  talvenor::KindArgument,     talvenor::PlaceArgument,
    talvenor::GenderArgument, talvenor::CategoryArgument, talvenor::SeedArgument,
    talvenor::UniqueArgument, talvenor::InvalidArgument};
static_assert(std::size(ArgumentNames) == static_cast<std::size_t>(Argument::Invalid) + 1);

talvenor::BatchRequest request;
std::vector<std::string> placeTexts;
std::optional<talvenor::BatchRows> rows;

}  // namespace

// The names of the arguments by number, as a JSON array in the output.
TALVENOR_EXPORT(talvenor_batch_argument_names) void BatchArgumentNames() {
  std::string& out = talvenor::js::Output();
  out.assign("[");
  for (const std::string_view name : ArgumentNames) {
    if (out.size() > 1) out.push_back(',');
    talvenor::AppendJsonString(out, name);
  }
  out.push_back(']');
}

// Forgets the last request; every argument takes its default.
TALVENOR_EXPORT(talvenor_batch_reset) void BatchReset() {
  rows.reset();
  request = {};
  placeTexts.clear();
}

// One argument, from the `count` units written to units(). A place may be
// given several times; places are read when the batch opens, once the kind
// is known.
TALVENOR_EXPORT(talvenor_batch_argument) void BatchArgument(unsigned which,
                                                            std::size_t count) {
  const std::string text(talvenor::js::TextOfUnits(count));
  talvenor::BatchOptions& options = request.options;
  switch (static_cast<Argument>(which)) {
    case Argument::Count:
      request.count = talvenor::ParseCountArgument(text);
      break;
    case Argument::Kind:
      options.kind = talvenor::ParseKindArgument(text);
      break;
    case Argument::Place:
      placeTexts.push_back(text);
      break;
    case Argument::Gender:
      options.gender = talvenor::ParseGenderArgument(text);
      break;
    case Argument::Category:
      options.category = talvenor::ParseCategoryArgument(text);
      break;
    case Argument::Seed:
      options.seed = talvenor::ParseSeedArgument(text);
      break;
    case Argument::Unique:
      options.unique = talvenor::ParseUniqueArgument(text);
      break;
    case Argument::Invalid:
      request.invalidShare = talvenor::ParseInvalidArgument(text);
      break;
  }
}

// Opens the batch of the request (refusing one that cannot be produced in
// full); returns nothing, throws on a bad request.
TALVENOR_EXPORT(talvenor_batch_open) void BatchOpen() {
  for (const std::string& place : placeTexts) {
    for (const int position : talvenor::ParsePlaceArgument(place, request.options.kind)) {
      request.options.places.push_back(position);
    }
  }
  rows.emplace(request);
}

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
