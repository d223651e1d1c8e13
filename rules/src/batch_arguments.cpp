/*
 * Turns the options of a batch, given as name and value texts, into a BatchRequest and opens an
 * IDBatch from it. Set parses each value at once, except places, which wait as text until Request
 * because their meaning depends on the kind; options may therefore come in any order. OpenBatch
 * then checks what no single value can show: the category against the kind, and the count against
 * the capacity. Texts refused here go through Refuse, which throws a BatchArgumentError naming the
 * argument.
 */
#include "talvenor/batch_arguments.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/places.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <system_error>

namespace talvenor {

namespace {

// The text given, as a JSON string of at most 40 of its bytes (cut before a
// character that would not fit whole), so that any bytes make a readable,
// valid UTF-8 message.
std::string Quoted(std::string_view text) {
  constexpr std::size_t Shown = 40;
  const std::string_view head = CutAtUtf8Character(text, Shown);
  std::string quoted;
  AppendJsonString(quoted, head);
  // The last character is the closing quote, so the dots land inside it, as in "abc...".
  if (head.size() < text.size()) quoted.insert(quoted.size() - 1, "...");
  return quoted;
}

// Being noreturn, it lets the parsers end in a call to it with no value to return.
[[noreturn]] void Refuse(std::string_view argument, std::string problem) {
  throw BatchArgumentError(argument, std::move(problem));
}

std::uint64_t ParseWholeNumber(std::string_view argument, std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no sign and no space; digits alone are left to check.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // An error covers overflow, such as 18446744073709551616, and stop short of end covers trailing
  // text, such as "12x". Leading zeros pass: "007" gives 7.
  if (text.empty() || error != std::errc() || stop != end ||
      text.find_first_not_of("0123456789") != std::string_view::npos) {
    Refuse(argument, Quoted(text) +
                         " is not a whole number from 0 to 18446744073709551615");
  }
  return value;
}

// "台北市 (A)" for each position: the window's name, then the current
// one where it differs ("台北縣/新北市 (F)").
std::string PlaceChoices(const std::vector<int>& positions) {
  std::string choices;
  for (const int position : positions) {
    if (!choices.empty()) choices += ", ";
    choices += PlaceNameAt(position);
    // 台 and 臺 alone do not make another name.
    if (!SamePlaceName(PlaceNameAt(position), CurrentPlaceNameAt(position))) {
      choices += "/";
      choices += CurrentPlaceNameAt(position);
    }
    choices += " (";
    choices += LetterAt(position);
    choices += ")";
  }
  return choices;
}

// Joins the letters for a message, as in "B or L".
std::string Letters(const std::vector<int>& positions) {
  std::string letters;
  for (const int position : positions) {
    if (!letters.empty()) letters += " or ";
    letters += LetterAt(position);
  }
  return letters;
}

}  // namespace

// The base is built before the members, so the message copies the problem before problem_ takes it
// by move.
BatchArgumentError::BatchArgumentError(std::string_view argument, std::string problem)
    : std::invalid_argument(std::string(argument) + ": " + problem),
      argument_(argument),
      problem_(std::move(problem)) {}

std::uint64_t ParseCountArgument(std::string_view text) {
  return ParseWholeNumber(CountArgument, text);
}

IDKind ParseKindArgument(std::string_view text) {
  if (const auto kind = ParseKind(text)) return *kind;
  Refuse(KindArgument, Quoted(text) + " is none of national, resident, resident-old");
}

std::vector<int> ParsePlaceArgument(std::string_view text, IDKind kind) {
  // A single byte is read as a letter and skips the issued check below, so the refusal of a
  // retired place can send the caller to its letter. A Chinese character takes three bytes in
  // UTF-8 and never comes this way.
  if (text.size() == 1) {
    std::vector<int> letter = PlacesNamed(text, kind);
    if (letter.empty()) {
      Refuse(PlaceArgument, Quoted(text) + " is not a region letter A-Z");
    }
    return letter;
  }
  // Places the name stands for or, when it names none whole, those its
  // start stands for; and those of them still issued for the kind.
  std::vector<int> matching;
  for (int position = 0; position < RegionCount; ++position) {
    if (PlaceNameMatches(position, text)) matching.push_back(position);
  }
  // Noted before starts are added to the same list. Starts are tried only when no whole name
  // matches, so a name that also begins a longer one is not ambiguous.
  const bool whole = !matching.empty();
  if (!whole) {
    for (int position = 0; position < RegionCount; ++position) {
      if (PlaceNameStartsWith(position, text)) matching.push_back(position);
    }
  }
  std::vector<int> issued;
  std::copy_if(matching.begin(), matching.end(), std::back_inserter(issued),
               [&](int position) { return IsLetterIssuedFor(position, kind); });
  // A whole name may stand for several letters (臺中市: B and L, of which B
  // is still issued); a start must single one out.
  if (issued.size() == 1 || (whole && !issued.empty())) return issued;
  // Only a start gets here, since a whole name with an issued letter has returned.
  if (issued.size() > 1) {
    Refuse(PlaceArgument, Quoted(text) + " matches more than one place: " +
                              PlaceChoices(issued) +
                              "; give the whole name or the letter");
  }
  // Something matched but none of it is issued for this kind, which is a different mistake from an
  // unknown name.
  if (!matching.empty()) {
    Refuse(PlaceArgument, Quoted(text) + " has had no new " +
                              std::string(KindName(kind)) +
                              " numbers since its letter was retired; give the letter " +
                              Letters(matching) + " to generate its old ones");
  }
  Refuse(PlaceArgument, "no place is named " + Quoted(text) +
                            "; give a letter A-Z or a place name such as 臺北市");
}

std::optional<Gender> ParseGenderArgument(std::string_view text) {
  // No value means no restriction: the batch then draws on both genders.
  if (text == AnyGenderArgument) return std::nullopt;
  if (const auto gender = ParseGender(text)) return *gender;
  Refuse(GenderArgument, Quoted(text) + " is none of male, female, any");
}

ResidentCategory ParseCategoryArgument(std::string_view text) {
  if (const auto category = ParseCategory(text)) return *category;
  Refuse(CategoryArgument,
         Quoted(text) +
             " is none of foreign, no-household-registration, hong-kong-macao, mainland");
}

std::uint64_t ParseSeedArgument(std::string_view text) {
  return ParseWholeNumber(SeedArgument, text);
}

bool ParseUniqueArgument(std::string_view text) {
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  Refuse(UniqueArgument, Quoted(text) + " is none of 1, true, 0, false");
}

// Gives the share as a fraction: "10%" and "0.1" both give 0.1, while "1" means all and "1%" gives
// 0.01.
double ParseInvalidArgument(std::string_view text) {
  std::string_view digits = text;
  const bool percent = !digits.empty() && digits.back() == '%';
  if (percent) digits.remove_suffix(1);
  double share = -1;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] =
      std::from_chars(digits.data(), end, share, std::chars_format::fixed);
  // A text such as "0.5x" has already stored 0.5 by now, so the share is set back to -1. It stays
  // negative after the division for percent, and the range test refuses it. The fixed format stops
  // at an exponent, so "1e-1" ends here too.
  if (error != std::errc() || stop != end) share = -1;
  if (percent) share /= 100;
  // Also refuses NaN, which no comparison holds for.
  if (!(share >= 0 && share <= 1)) {
    Refuse(InvalidArgument, Quoted(text) +
                                " is not a share from 0 to 1 (such as 0.1) or "
                                "from 0% to 100% (such as 10%)");
  }
  return share;
}

// Giving a name again replaces its earlier value, but places add up. A value that is refused
// throws before the assignment, so the earlier one stays.
void BatchArguments::Set(std::string_view name, std::string_view value) {
  BatchOptions& options = request_.options;
  if (name == CountArgument) {
    request_.count = ParseCountArgument(value);
  } else if (name == KindArgument) {
    options.kind = ParseKindArgument(value);
  } else if (name == PlaceArgument) {
    places_.emplace_back(value);
  } else if (name == GenderArgument) {
    options.gender = ParseGenderArgument(value);
  } else if (name == CategoryArgument) {
    options.category = ParseCategoryArgument(value);
  } else if (name == SeedArgument) {
    options.seed = ParseSeedArgument(value);
  } else if (name == UniqueArgument) {
    options.unique = ParseUniqueArgument(value);
  } else if (name == InvalidArgument) {
    request_.invalidShare = ParseInvalidArgument(value);
  } else {
    std::string known;
    for (const std::string_view argument : BatchArgumentNames) {
      known.append(known.empty() ? "" : ", ").append(argument);
    }
    Refuse(name, "is no option of a batch; the options are " + known);
  }
}

// Fills in a copy, so it can be called again after more Set calls. A bad place throws here, not in
// Set. With no place given the list stays empty, which the batch takes as every letter issued for
// the kind; it also drops repeated positions.
BatchRequest BatchArguments::Request() const {
  BatchRequest request = request_;
  for (const std::string& place : places_) {
    for (const int position : ParsePlaceArgument(place, request.options.kind)) {
      request.options.places.push_back(position);
    }
  }
  return request;
}

IDBatch OpenBatch(const BatchRequest& request) {
  const BatchOptions& options = request.options;
  // The batch's constructor refuses this pair too, but checking first gives an error that names
  // the argument.
  if (options.kind == IDKind::National && options.category) {
    Refuse(CategoryArgument,
           "national numbers have no category; a category goes with kind "
           "resident or resident-old");
  }
  IDBatch batch(options);
  // Only a unique batch can run out. One place and one gender of national numbers allow 1 x 1 x 10
  // x 1000000 = 10000000, and a count of exactly that passes.
  if (options.unique && request.count > batch.Capacity()) {
    Refuse(CountArgument, "with unique, these options allow " +
                              std::to_string(batch.Capacity()) +
                              " distinct numbers, not " + std::to_string(request.count));
  }
  return batch;
}

}  // namespace talvenor
