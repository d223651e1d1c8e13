#include "places_command.hpp"

#include "io/command_error.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/region_letters.hpp"

#include <array>
#include <string_view>

namespace talvenor::cli {

namespace {

// 台 and 臺 written the same, for looking names up.
std::string WithOfficialTai(std::string_view text) {
  constexpr std::string_view Common = "台";
  constexpr std::string_view Official = "臺";
  std::string result(text);
  for (std::size_t at = 0; (at = result.find(Common, at)) != std::string::npos;) {
    result.replace(at, Common.size(), Official);
    at += Official.size();
  }
  return result;
}

bool Matches(int place, const std::string& filter) {
  const char letter = LetterAt(place);
  if (filter.size() == 1) {
    return UpperAscii(filter[0]) == letter;
  }
  const std::string wanted = WithOfficialTai(filter);
  return WithOfficialTai(PlaceNameAt(place)).find(wanted) != std::string::npos ||
         WithOfficialTai(CurrentPlaceNameAt(place)).find(wanted) != std::string::npos;
}

}  // namespace

int RunPlaces(const PlacesOptions& options, OutputBuffer& out) {
  if (options.filter && options.filter->empty()) {
    throw CommandError("places: give a letter or part of a place name, or nothing for all");
  }
  static constexpr std::string_view Columns[] = {"letter", "code", "place", "current_place",
                                                 "kinds"};
  static constexpr std::array Kinds = {IDKind::National, IDKind::Resident, IDKind::ResidentOld};
  RowWriter rows(out, options.format, {std::begin(Columns), std::end(Columns)});
  rows.Header();
  bool listed = false;
  for (int place = 0; place < RegionCount; ++place) {
    if (options.filter && !Matches(place, *options.filter)) continue;
    listed = true;
    const char letter = LetterAt(place);
    std::string kinds;
    for (const IDKind kind : Kinds) {
      if (!IsLetterIssuedFor(place, kind)) continue;
      if (!kinds.empty()) kinds.push_back(' ');
      kinds.append(KindName(kind));
    }
    rows.Begin();
    rows.Text(std::string_view(&letter, 1));
    rows.Number(static_cast<std::uint64_t>(*LetterCode(letter)));
    rows.Text(PlaceNameAt(place));
    rows.Text(CurrentPlaceNameAt(place));
    rows.Text(kinds);
    rows.End();
  }
  out.Flush();
  return listed ? ExitAllGood : ExitFindings;
}

}  // namespace talvenor::cli
