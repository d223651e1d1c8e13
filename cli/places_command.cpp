/*
 * Lists the region table as rows, one per place that passes the filter. The loop position is at
 * once the place Matches tests, the index into the table and the distance from the first letter
 * code. The exit code tells whether a row was written.
 */
#include "places_command.hpp"

#include "io/command_error.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/places.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

namespace {

bool Matches(int place, std::string_view filter) {
  // One byte is compared with the letter alone, in either case: "a" finds the place of A, not
  // every name with an a in it.
  if (filter.size() == 1) return UpperAscii(filter[0]) == LetterAt(place);
  return PlaceNameContains(place, filter);
}

}  // namespace

int RunPlaces(const PlacesOptions& options, OutputBuffer& out) {
  if (options.filter && options.filter->empty()) {
    throw CommandError("places: give a letter or part of a place name, or nothing for all");
  }
  static constexpr std::string_view Columns[] = {"letter", "code", "place", "current_place",
                                                 "kinds"};
  RowWriter rows(out, options.format, {std::begin(Columns), std::end(Columns)});
  rows.Header();
  bool listed = false;
  for (int position = 0; position < RegionCount; ++position) {
    if (options.filter && !Matches(position, *options.filter)) continue;
    listed = true;
    const Place& place = PlaceTable[static_cast<std::size_t>(position)];
    std::vector<std::string_view> kinds;
    for (const IDKind kind : place.kindsIssued()) kinds.push_back(KindName(kind));
    rows.Begin();
    rows.Text(std::string_view(&place.letter, 1));
    rows.Number(static_cast<std::uint64_t>(FirstLetterCode + position));
    rows.Text(place.listName);
    rows.Text(place.currentName);
    rows.TextList(kinds);
    rows.End();
  }
  // A write error still reaches the caller from here; the buffer's destructor would swallow it.
  out.Flush();
  return listed ? ExitAllGood : ExitFindings;
}

}  // namespace talvenor::cli
