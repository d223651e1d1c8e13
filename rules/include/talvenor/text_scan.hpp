// Finding numbers inside free text (documents, logs, exports) and masking
// them, for talvenor-cli scan, the database extensions and the bindings.
#pragma once

#include "talvenor/id_check.hpp"
#include "talvenor/number_types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// How sure a find is to be a real number:
// - High: valid, with a context word (ContextWords, or one given) within
//   100 characters before or after it;
// - Medium: valid, with no context word near;
// - Low: a near miss, the form of a number without a valid check, or an
//   e-invoice number (see InvoiceContextWords); only reported with
//   TextScanOptions::all.
enum class FindConfidence : std::uint8_t { Low, Medium, High };

// "low", "medium", "high".
std::string_view ConfidenceName(FindConfidence confidence) noexcept;
// Every confidence, lowest first, and the inverse of ConfidenceName (none
// for an unknown name): for options that choose among them.
inline constexpr std::array AllConfidences = {FindConfidence::Low, FindConfidence::Medium,
                                              FindConfidence::High};
std::optional<FindConfidence> ParseConfidence(std::string_view name) noexcept;

// The context words built in: names of the numbers in Chinese and English,
// as public personal-data detectors list them. Latin letters match in
// either case; a word made of Latin letters matches only as a whole word.
// 統一編號 alone is a company's number (business_number.hpp), so only the
// personal number's full name counts.
inline constexpr std::array<std::string_view, 15> ContextWords = {
    "身分證",     "身份證",     "身分證字號", "身份證字號",
    "身分證號碼", "國民身分證統一編號",
    "居留證",     "外僑居留證", "臺灣地區居留證", "台灣地區居留證",
    "ARC",        "TARC",       "Resident Certificate",
    "ID No",      "ID number"};

// How near a context word must be: at most this many characters between it
// and the number.
inline constexpr std::size_t ContextDistance = 100;

// The context words of 統一編號, found with TextScanOptions::type
// BusinessNumber.
inline constexpr std::array<std::string_view, 5> BusinessContextWords = {
    "統一編號", "統編", "營利事業統一編號", "UBN", "Business No"};

// An e-invoice number (統一發票號碼) is two letters and eight digits, the
// form of an old resident number. Such a number with one of these words
// near it (as near as a context word) is taken for an e-invoice number:
// left out, or reported as Low under TextScanOptions::all, and never masked.
// Numbers whose second character is a digit cannot be e-invoice numbers.
inline constexpr std::array<std::string_view, 3> InvoiceContextWords = {"發票", "發票號碼",
                                                                        "統一發票"};

struct TextFind {
  // Where it was found, in bytes from the text's start (0-based), and its
  // bytes as found (separators and full-width forms included).
  std::size_t offset = 0;
  std::size_t length = 0;
  // Line (counted by '\n') and column (in characters, a byte that starts no
  // well-formed UTF-8 sequence counting as one), both 1-based.
  std::uint64_t line = 1;
  std::uint64_t column = 1;
  // The number normalised: ten ASCII characters, letters upper-case (eight
  // digits for a business number).
  std::string id;
  // For a business number: reason (Ok, or BadChecksum at position 7) only.
  IDCheck check;
  // Business numbers: passes the rule of before 2023 as well.
  bool legacy = false;
  FindConfidence confidence = FindConfidence::Medium;
  // The context word that made the find High (as listed), empty if none.
  std::string keyword;
  // Taken for an e-invoice number (see InvoiceContextWords); confidence Low.
  bool invoiceNumber = false;
};

// How the text's bytes make characters.
enum class TextEncoding : std::uint8_t {
  Utf8,
  // Big5 or Microsoft's CP950: see NormalisedBig5CharacterAt. Context words
  // are looked for in UTF-8 text only (decode first for confidence High);
  // offsets and lengths are in the Big5 bytes, columns in Big5 characters.
  Big5,
};

struct TextScanOptions {
  // Also near misses: the form of a number that fails its checksum or names
  // no kind (FindConfidence::Low).
  bool all = false;
  // Context words added to ContextWords; empty ones are left out.
  std::vector<std::string> keywords;
  TextEncoding encoding = TextEncoding::Utf8;
  // Also numbers split by one line break (LF, CRLF or a lone CR) between
  // any two of their characters, as text wrapped at a fixed width has them.
  bool joinLines = false;
  // Masking only: hide valid numbers and leave near misses as they are.
  // By default masking hides both, because a mistyped number is still
  // someone's number. (Finding reads `all` instead.)
  bool maskValidOnly = false;
  // What to find: personal numbers, or business numbers (統一編號: eight
  // digits, ASCII or full width, not inside a longer run of letters and
  // digits; context words BusinessContextWords; UTF-8 only, and not for
  // masking). Eight bare digits are common, so this is never the default.
  NumberType type = NumberType::PersonalID;
};

// Every number in `utf8Text`, in order. A number is a letter, a digit (or
// A-D, for the old resident form) and eight more digits, each in ASCII or
// full width and in either case, not inside a longer run of letters and
// digits. It may be grouped as A123-456-789 or A 123 456 789: a
// separator (a character Normalise drops) may follow the letter, and the
// nine digits may come in three groups with one separator between groups.
// Any bytes are accepted.
std::vector<TextFind> FindIDs(std::string_view utf8Text, const TextScanOptions& options = {});

// Where a byte of text stands, both 1-based: line (counted by '\n') and
// column (in characters, as TextFind counts them).
struct TextPosition {
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};

// For text read piece by piece: the finds of FindIDs that start within
// text[from, to), where text[from] stands at `position`; `position` is
// moved on to where text[to] stands. `from` and `to` must be character
// boundaries (see Utf8BoundaryAtOrAfter). UTF-8 text only: Big5 text is
// read whole, or decoded first. The bytes of `text` before
// `from` and after `to` are read for borders and context words, so a
// caller that keeps PartContextBytes(options) bytes on either side gets the
// finds of the whole text. Offsets count from text[0].
std::vector<TextFind> FindIDsInPart(std::string_view text, std::size_t from, std::size_t to,
                                   TextPosition& position, const TextScanOptions& options = {});

// How many bytes on either side of a part FindIDsInPart may read.
std::size_t PartContextBytes(const TextScanOptions& options) noexcept;

// How many characters of a number masking keeps at its start and end.
struct MaskKeep {
  int head = 3;
  int tail = 3;
};

// Reads "HEAD,TAIL" (two whole numbers, nothing else, e.g. "3,3"). Throws
// std::invalid_argument, with a message that says what is accepted, for
// any other text, or a keep that leaves fewer than four of a number's ten
// characters masked.
MaskKeep ParseMaskKeep(std::string_view text);

// Throws std::invalid_argument as ParseMaskKeep does for a keep out of range.
void CheckMaskKeep(MaskKeep keep);

// `text` with every number FindIDs finds with `all` masked (valid numbers
// and near misses; valid ones only under options.maskValidOnly; never
// e-invoice numbers): of its ten characters the first keep.head and the
// last keep.tail kept as found, each other one replaced by '*', or by '＊'
// (U+FF0A; A1AF in Big5) where it was full width, so that columns stay
// aligned; separators and line breaks between them and every byte outside
// the numbers kept. Throws std::invalid_argument for a keep out of range.
std::string MaskIDsInText(std::string_view text, MaskKeep keep = {},
                          const TextScanOptions& options = {});

// For text read piece by piece: appends to `out` text[from, stop) with the
// numbers that start before `to` masked, and returns `stop`: `to`, or the
// end of a number that reaches past it (in Big5, the first character
// boundary at or after that). Parts as for FindIDsInPart.
std::size_t MaskIDsInPart(std::string_view text, std::size_t from, std::size_t to, MaskKeep keep,
                          const TextScanOptions& options, std::string& out);

}  // namespace talvenor
