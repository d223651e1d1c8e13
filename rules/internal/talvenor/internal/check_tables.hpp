// CheckID's fast path: every possible result in one table, and the check of
// ten bytes as a few look-ups and word operations that pick an entry of it
// without a branch. Not installed. It reads the rules from their homes (the
// place table, the kinds' second and third characters); the letter's and
// the digits' shares of the sum are this path's own form of CheckDigit, and
// tests/rules/check_fast_forms_test.cpp holds it to the plain rules.
#pragma once

#include "talvenor/bytes.hpp"
#include "talvenor/check_digit.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/internal/byte_words.hpp"
#include "talvenor/places.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace talvenor {

namespace detail {

// How many results each place has in CheckResults, in the order given
// below. A first character that is no letter has a row of as many after
// the places'.
inline constexpr int ResultsPerPlace = 38;

}  // namespace detail

// Where the results that ten characters cannot give sit in
// PossibleResults(): the empty text's, and that of every text of the wrong
// length.
inline constexpr ResultIndex EmptyTextResult = (RegionCount + 1) * detail::ResultsPerPlace;
inline constexpr ResultIndex WrongLengthResult = EmptyTextResult + 1;
inline constexpr std::size_t PossibleResultCount = WrongLengthResult + 1;

namespace detail {

// The results of one place, in this order: national male and female, old
// form A to D, new form male and female for each category (two results
// each: the sum fails, the sum holds), a second digit no kind uses, then a
// broken form at positions 1 to 9.
inline constexpr int NationalResults = 0;
inline constexpr int OldFormResults = 4;
inline constexpr int NewFormResults = 12;
inline constexpr int ImpossibleSecondResult = 28;
inline constexpr int BadFormResults = 28;  // + the position, 1 to 9
static_assert(BadFormResults + IDLength == ResultsPerPlace);

// Position of each byte in the place table, or -1.
inline constexpr std::array<signed char, 256> LetterPositions = [] {
  std::array<signed char, 256> table{};
  table.fill(-1);
  for (int position = 0; position < RegionCount; ++position) {
    table[static_cast<unsigned char>(PlaceTable[position].letter)] =
        static_cast<signed char>(position);
  }
  return table;
}();

constexpr int LetterPosition(char letter) noexcept {
  return LetterPositions[static_cast<unsigned char>(letter)];
}

// What a first character says, a-z counted as A-Z: its place position and
// its letter's share of the weighted sum (its code's two digits by their
// CheckWeights), or -1 for both; and where its row of results starts.
struct FirstMeaning {
  std::int8_t position;
  std::int8_t term;
  std::uint16_t rowStart;
};

inline constexpr std::array<FirstMeaning, 256> FirstMeanings = [] {
  std::array<FirstMeaning, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const int position = LetterPosition(UpperAscii(static_cast<char>(byte)));
    const int code = FirstLetterCode + position;
    const int term = position < 0 ? -1 : code / 10 * CheckWeights[0] + code % 10 * CheckWeights[1];
    const int row = position < 0 ? RegionCount : position;
    table[byte] = {static_cast<std::int8_t>(position), static_cast<std::int8_t>(term),
                   static_cast<std::uint16_t>(row * ResultsPerPlace)};
  }
  return table;
}();

// What the second character says. `value` is its value at weight 8 in the
// sum (for the old form's A-D, the units digit of the letter's code), -1
// where the form allows no such character. Where a well-formed number's
// result sits among its place's: `base` for the second character, plus
// `categoryStride` times the category's index for new-form resident
// numbers, plus 1 when the sum holds and `holdsMatters`.
struct SecondMeaning {
  std::int8_t value;
  std::int8_t base;
  std::int8_t categoryStride;
  std::int8_t holdsMatters;
};

inline constexpr std::array<SecondMeaning, 256> SecondMeanings = [] {
  std::array<SecondMeaning, 256> table{};
  for (auto& meaning : table) meaning = {-1, 0, 0, 0};
  for (std::int8_t digit = 0; digit <= 9; ++digit) {
    table['0' + digit] = {digit, ImpossibleSecondResult, 0, 0};
  }
  for (const Gender gender : AllGenders) {
    const auto offset = static_cast<std::int8_t>(gender == Gender::Male ? 0 : 2);
    const char national = SecondCharacter(IDKind::National, gender);
    table[static_cast<unsigned char>(national)] = {
        static_cast<std::int8_t>(national - '0'),
        static_cast<std::int8_t>(NationalResults + offset), 0, 1};
    const char resident = SecondCharacter(IDKind::Resident, gender);
    table[static_cast<unsigned char>(resident)] = {
        static_cast<std::int8_t>(resident - '0'),
        static_cast<std::int8_t>(NewFormResults + offset), 4, 1};
    for (const ResidentCategory category : AllCategories) {
      const char old = SecondCharacter(IDKind::ResidentOld, gender, category);
      const int letter = old - 'A';
      const SecondMeaning meaning = {
          static_cast<std::int8_t>((FirstLetterCode + LetterPosition(old)) % 10),
          static_cast<std::int8_t>(OldFormResults + 2 * letter), 0, 1};
      table[static_cast<unsigned char>(old)] = meaning;
      table[static_cast<unsigned char>(old - 'A' + 'a')] = meaning;
    }
  }
  return table;
}();

// The category index that a byte as a new-form resident number's third
// digit gives (0 for a byte that is not a digit), so that it can be looked
// up before the form is known to hold.
inline constexpr std::array<std::int8_t, 256> CategoryIndexOfByte = [] {
  std::array<std::int8_t, 256> table{};
  for (const ResidentCategory category : AllCategories) {
    for (const char digit : CategoryDigits(category)) {
      table[static_cast<unsigned char>(digit)] = static_cast<std::int8_t>(category);
    }
  }
  return table;
}();

// Every result a check can give. First those of ten characters:
// ResultsPerPlace for each place, then as many again, all the same, for a
// first character that is no letter; so the first character picks a row
// without a branch. Then the empty text's and a wrong length's.
inline constexpr std::array<IDCheck, PossibleResultCount> CheckResults = [] {
  std::array<IDCheck, PossibleResultCount> table{};
  table[EmptyTextResult].reason = IDReason::Empty;
  table[WrongLengthResult].reason = IDReason::WrongLength;
  for (int at = RegionCount * ResultsPerPlace; at < (RegionCount + 1) * ResultsPerPlace; ++at) {
    table[static_cast<std::size_t>(at)].reason = IDReason::BadLetter;
    table[static_cast<std::size_t>(at)].position = 0;
  }
  for (int place = 0; place < RegionCount; ++place) {
    IDCheck* const results = &table[static_cast<std::size_t>(place * ResultsPerPlace)];
    const auto placeByte = static_cast<std::uint8_t>(place);
    // A new-form resident number with a letter retired before such numbers
    // began (2021-01-02).
    const bool retired = PlaceTable[static_cast<std::size_t>(place)].retired();
    const auto wellFormed = [&](int at, IDKind kind, Gender gender,
                                std::optional<ResidentCategory> category, std::uint8_t notes) {
      for (int holds = 0; holds < 2; ++holds) {
        IDCheck& check = results[at + holds];
        check.reason = holds ? IDReason::Ok : IDReason::BadChecksum;
        if (!holds) check.position = IDLength - 1;
        check.kind = kind;
        check.gender = gender;
        check.place = placeByte;
        check.category = category;
        check.notes = notes;
      }
    };
    for (const Gender gender : AllGenders) {
      const int offset = gender == Gender::Male ? 0 : 2;
      wellFormed(NationalResults + offset, IDKind::National, gender, {}, 0);
      for (const ResidentCategory category : AllCategories) {
        wellFormed(NewFormResults + 4 * static_cast<int>(category) + offset, IDKind::Resident,
                   gender, category, retired ? NoteRetiredLetter : 0);
      }
      for (const ResidentCategory category : AllCategories) {
        const int letter = SecondCharacter(IDKind::ResidentOld, gender, category) - 'A';
        wellFormed(OldFormResults + 2 * letter, IDKind::ResidentOld, gender, {},
                   NoteVoidFrom2031);
      }
    }
    IDCheck& impossible = results[ImpossibleSecondResult];
    impossible.reason = IDReason::ImpossibleSecond;
    impossible.position = 1;
    impossible.place = placeByte;
    for (int position = 1; position < IDLength; ++position) {
      IDCheck& broken = results[BadFormResults + position];
      broken.reason = IDReason::BadForm;
      broken.position = static_cast<std::uint8_t>(position);
      broken.place = placeByte;
    }
  }
  return table;
}();

// A word with the high bit set in each byte of `values` above 9, and
// nothing else: for bytes XORed with '0', those that were no ASCII digit
// (digits become 0-9; anything else has a bit in its high nibble or a low
// nibble above 9). Adding 0x76 to seven bits sets the eighth exactly from
// 10 up, without a carry into the next byte.
constexpr std::uint64_t NonDigitValues(std::uint64_t values) noexcept {
  const std::uint64_t aboveNine = (values & LowSevenOfEveryByte) + EveryByte(0x76);
  return (aboveNine | values) & HighBitOfEveryByte;
}

// The share of a number's last eight digits, given as their values (the
// first lowest in `values`): weights 7 down to 1, then the check digit's 1.
// With weights falling by one, the weighted sum of the first seven is the
// total of their running sums, which one multiplication forms in the bytes
// (each at most 63, so none overflows); a second adds them up in 16-bit
// lanes. Other bytes give some number, never a fault.
constexpr int SevenDigitTermsAndCheck(std::uint64_t values) noexcept {
  static_assert(CheckWeights[3] == 7 && CheckWeights[9] == 1,
                "the running sums below stand for weights 7 down to 1");
  const std::uint64_t running = (values * EveryByte(1)) & 0x00FFFFFFFFFFFFFFu;
  const std::uint64_t pairs =
      (running & 0x00FF00FF00FF00FFu) + ((running >> 8) & 0x00FF00FF00FF00FFu);
  return static_cast<int>((pairs * 0x0001000100010001u) >> 48) + static_cast<int>(values >> 56);
}

// The rules for ten bytes, one character each: the form left to right, the
// kind, the checksum. Bytes of 0x80 and above simply break the form.
// Returns the result's index in CheckResults, and sets `sumHolds` to
// whether the first letter is in the table, the form holds and the
// weighted sum is a multiple of 10 (also for a second digit that no kind
// uses, which the window's verdict still sums).
//
// Every input takes the same path: on a mix of good and bad numbers a
// branch on the form would be mispredicted more often than the whole sum
// costs, so choices are made with masks and tables. Always inlined, so
// that a loop over lines keeps its registers across it.
[[gnu::always_inline]] inline std::size_t IndexOfTenBytes(const char* bytes,
                                                          bool& sumHolds) noexcept {
  const FirstMeaning& first = FirstMeanings[static_cast<unsigned char>(bytes[0])];
  const SecondMeaning& second = SecondMeanings[static_cast<unsigned char>(bytes[1])];
  // Bytes 2 to 9, digits made 0-9; any other byte some other value.
  const std::uint64_t values = LoadLittleEndian64(bytes + 2) ^ EveryByte('0');
  const std::uint64_t nonDigits = NonDigitValues(values);
  const bool secondFits = second.value >= 0;
  const bool formHolds = secondFits & (nonDigits == 0);
  // Some number whatever the bytes; it only counts when the form holds.
  const bool sumIsTen =
      (first.term + CheckWeights[2] * second.value + SevenDigitTermsAndCheck(values)) % 10 == 0;
  const unsigned wellFormed = static_cast<unsigned>(
      second.base +
      second.categoryStride * CategoryIndexOfByte[static_cast<unsigned char>(bytes[2])] +
      (static_cast<unsigned>(sumIsTen) & static_cast<unsigned>(second.holdsMatters)));
  // The first bad position: 1 for the second character, else the first
  // byte that is no digit. The top bit, set by hand, stands for the last
  // byte (its place counts only when the form breaks) and keeps the word
  // from being zero, which would cost a branch.
  const auto firstNonDigit =
      static_cast<unsigned>(std::countr_zero(nonDigits | (std::uint64_t{1} << 63)) / 8);
  const unsigned badPosition = 1 + ((firstNonDigit + 1) & -static_cast<unsigned>(secondFits));
  const unsigned badForm = BadFormResults + badPosition;
  const unsigned result = badForm ^ ((wellFormed ^ badForm) & -static_cast<unsigned>(formHolds));
  sumHolds = (first.position >= 0) & formHolds & sumIsTen;
  return static_cast<std::size_t>(first.rowStart) + result;
}

// The result index of every text that is not ten ASCII bytes: empty, the
// wrong length, or ten characters of which some are not ASCII.
ResultIndex OtherTextIndex(std::string_view utf8) noexcept;

}  // namespace detail

// CheckResultIndex of ten bytes all below 0x80, for a loop that has seen
// their length and range already. Inline, with the next function, because
// bulk loops in this tree call it for every line.
[[gnu::always_inline]] inline ResultIndex CheckTenAsciiIndex(const char* bytes) noexcept {
  bool sumHolds;
  return static_cast<ResultIndex>(detail::IndexOfTenBytes(bytes, sumHolds));
}

// CheckResultIndex, inline.
inline ResultIndex InlineCheckResultIndex(std::string_view utf8) noexcept {
  if (utf8.size() == static_cast<std::size_t>(IDLength)) {
    // Ten ASCII bytes, the common case, go straight to the rules.
    std::uint64_t head;
    std::uint16_t tail;
    std::memcpy(&head, utf8.data(), sizeof head);
    std::memcpy(&tail, utf8.data() + sizeof head, sizeof tail);
    if (((head & HighBitOfEveryByte) | (tail & 0x8080u)) == 0) {
      return CheckTenAsciiIndex(utf8.data());
    }
  } else if (utf8.size() < static_cast<std::size_t>(IDLength)) {
    // Fewer bytes than ten are fewer characters.
    return utf8.empty() ? EmptyTextResult : WrongLengthResult;
  }
  return detail::OtherTextIndex(utf8);
}

// The entry of PossibleResults() at an index, inline.
inline const IDCheck& ResultAt(ResultIndex index) noexcept {
  return detail::CheckResults[index];
}

}  // namespace talvenor
