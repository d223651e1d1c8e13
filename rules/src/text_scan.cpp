#include "talvenor/text_scan.hpp"

#include "talvenor/business_number.hpp"
#include "talvenor/bytes.hpp"
#include "talvenor/internal/byte_words.hpp"
#include "talvenor/normalise.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace talvenor {

std::string_view ConfidenceName(FindConfidence confidence) noexcept {
  switch (confidence) {
    case FindConfidence::Low: return "low";
    case FindConfidence::Medium: return "medium";
    case FindConfidence::High: return "high";
  }
  return "low";
}

std::optional<FindConfidence> ParseConfidence(std::string_view name) noexcept {
  for (const FindConfidence confidence : AllConfidences) {
    if (ConfidenceName(confidence) == name) return confidence;
  }
  return std::nullopt;
}

namespace {

// A number's characters: a letter, its second character (a digit, or A-D
// in the old resident form), eight digits.
bool FitsPlace(int place, char alnum) noexcept {
  if (place == 0) return alnum >= 'A' && alnum <= 'Z';
  if (place == 1) return IsAsciiDigit(alnum) || (alnum >= 'A' && alnum <= 'D');
  return IsAsciiDigit(alnum);
}

using CharacterReader = NormalisedCharacter (*)(std::string_view, std::size_t) noexcept;

// The length of the line break (LF, CRLF or a lone CR) at `at`, or 0.
std::size_t LineBreakAt(std::string_view text, std::size_t at) noexcept {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Reads the number whose letter starts at `at`; returns the byte after its
// last digit, or 0 when none starts there. The character before `at` is
// the caller's to test. With `joinLines`, one line break may stand
// between any two of its characters, before or after a separator.
template <CharacterReader CharacterAt>
std::size_t ReadNumber(std::string_view text, std::size_t at, bool joinLines,
                       std::array<char, IDLength>& id) noexcept {
  std::size_t pos = at;
  bool grouped = false;
  bool broken = !joinLines;
  const auto skipLineBreak = [&] {
    if (broken) return;
    const std::size_t length = LineBreakAt(text, pos);
    broken = length != 0;
    pos += length;
  };
  for (int place = 0; place < IDLength; ++place) {
    if (place > 0) skipLineBreak();
    if (pos >= text.size()) return 0;
    // Separators: one may follow the letter; the nine digits are one run or
    // three groups of three with one between groups.
    if (place == 1 || place == 4 || place == 7) {
      const NormalisedCharacter separator = CharacterAt(text, pos);
      if (separator.dropped) {
        if (place == 7 && !grouped) return 0;
        if (place == 4) grouped = true;
        pos += separator.length;
        skipLineBreak();
        if (pos >= text.size()) return 0;
      } else if (place == 7 && grouped) {
        return 0;
      }
    }
    const NormalisedCharacter character = CharacterAt(text, pos);
    if (!FitsPlace(place, character.alnum)) return 0;
    id[static_cast<std::size_t>(place)] = character.alnum;
    pos += character.length;
  }
  if (pos < text.size() && CharacterAt(text, pos).alnum != 0) return 0;
  return pos;
}

// The end of the number starting at `at` when it is one to report (valid,
// or any with `all`), its check in `check`; else 0.
template <CharacterReader CharacterAt>
std::size_t NumberToReport(std::string_view text, std::size_t at, bool all, bool joinLines,
                           std::array<char, IDLength>& id, IDCheck& check) noexcept {
  const std::size_t end = ReadNumber<CharacterAt>(text, at, joinLines, id);
  if (end == 0) return 0;
  check = CheckID(std::string_view(id.data(), id.size()));
  return check.valid() || all ? end : 0;
}

// Whether the character that ends just before `at` is a letter or digit,
// ASCII or full width. Reading backwards is safe in UTF-8: any byte that is
// not a continuation byte starts a character.
bool AlnumBefore(std::string_view text, std::size_t at) noexcept {
  if (at == 0) return false;
  const char last = text[at - 1];
  if (static_cast<unsigned char>(last) < 0x80) return IsAsciiAlnum(last);
  return at >= 3 && static_cast<unsigned char>(text[at - 3]) == 0xEF &&
         NormalisedCharacterAt(text, at - 3).alnum != 0;
}

bool EqualsFolded(std::string_view text, std::size_t at, std::string_view word) noexcept {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (UpperAscii(text[at + i]) != UpperAscii(word[i])) return false;
  }
  return true;
}

// Finds the context word nearest a number at [begin, end).
class ContextSearch {
 public:
  explicit ContextSearch(std::vector<std::string_view> words) : words_(std::move(words)) {
    for (std::size_t index = 0; index < words_.size(); ++index) {
      longest_ = std::max(longest_, words_[index].size());
      startingWith_[static_cast<unsigned char>(UpperAscii(words_[index].front()))].push_back(index);
    }
    for (std::size_t byte = 0; byte < 256; ++byte) {
      mayStart_[byte] = !startingWith_[static_cast<unsigned char>(UpperAscii(static_cast<char>(byte)))].empty();
    }
  }

  // The nearest word (see Candidate), or an empty view. Most numbers have
  // no word near: the words in the text are found once, in one pass, and
  // only a number with one within reach is looked around character by
  // character (in text dense with numbers, each byte would otherwise be
  // looked at for every number within reach of it).
  std::string_view Nearest(std::string_view text, std::size_t begin, std::size_t end) {
    const std::size_t reach = 4 * ContextDistance + longest_;
    const std::size_t from = begin > reach ? begin - reach : 0;
    // The last character looked at after the number starts at most this far on.
    const std::size_t to = std::min(text.size(), end + 4 * ContextDistance + 1);
    if (!AnyWordIn(text, from, to)) return {};
    return NearestCharacterByCharacter(text, begin, end);
  }

  // Nearest, read plainly: every character within reach looked at.
  std::string_view NearestCharacterByCharacter(std::string_view text, std::size_t begin,
                                               std::size_t end) {
    Candidate best;
    // Before: the character boundaries from far enough back (a character
    // has at most four bytes) up to the number; a word ending at the j-th of
    // n has n - j characters between it and the number.
    const std::size_t reach = 4 * ContextDistance + longest_;
    boundaries_.clear();
    for (std::size_t at = begin > reach ? Utf8BoundaryAtOrAfter(text, begin - reach) : 0; at < begin;
         at += Utf8CharacterLength(text, at)) {
      boundaries_.push_back(at);
    }
    boundaries_.push_back(begin);
    const std::size_t n = boundaries_.size() - 1;
    // A word has at most longest_ characters, so one that starts earlier
    // ends too far away.
    for (std::size_t i = n > ContextDistance + longest_ ? n - ContextDistance - longest_ : 0; i < n; ++i) {
      const std::size_t at = boundaries_[i];
      for (const std::size_t index : WordsAt(text, at)) {
        const std::size_t wordEnd = at + words_[index].size();
        if (wordEnd > begin) continue;
        const auto j = std::lower_bound(boundaries_.begin() + static_cast<std::ptrdiff_t>(i),
                                        boundaries_.end(), wordEnd);
        const std::size_t distance = n - static_cast<std::size_t>(j - boundaries_.begin());
        if (distance <= ContextDistance) best.Consider({distance, 0, ~words_[index].size(), index});
      }
    }
    // After: characters counted on from the number's end.
    std::size_t at = end;
    for (std::size_t distance = 0; distance <= ContextDistance && at < text.size(); ++distance) {
      for (const std::size_t index : WordsAt(text, at)) best.Consider({distance, 1, ~words_[index].size(), index});
      at += Utf8CharacterLength(text, at);
    }
    return best.found ? words_[std::get<3>(best.key)] : std::string_view();
  }

 private:
  // A word that starts (ends) with a Latin letter or digit must not have
  // one just before (after) it.
  static bool WholeWord(std::string_view text, std::size_t at, std::string_view word) noexcept {
    if (IsAsciiAlnum(word.front()) && at > 0 && IsAsciiAlnum(text[at - 1])) return false;
    const std::size_t after = at + word.size();
    return !(IsAsciiAlnum(word.back()) && after < text.size() && IsAsciiAlnum(text[after]));
  }

  // Nearest: fewest characters between; then one before the number; then
  // the longer word; then the first listed.
  using Key = std::tuple<std::size_t, int, std::size_t, std::size_t>;
  struct Candidate {
    bool found = false;
    Key key{};
    void Consider(const Key& other) {
      if (!found || other < key) key = other;
      found = true;
    }
  };

  // Whether a word stands whole at some byte of text[from, to). Calls come
  // with `from` never before the first call's: the bytes are read once.
  bool AnyWordIn(std::string_view text, std::size_t from, std::size_t to) {
    if (!scanned_) scanned_ = from;
    for (std::size_t at = std::max(*scanned_, from); at < to; ++at) {
      if (mayStart_[static_cast<unsigned char>(text[at])] && !WordsAt(text, at).empty()) {
        wordStarts_.push_back(at);
      }
    }
    scanned_ = std::max(*scanned_, to);
    const auto first = std::lower_bound(wordStarts_.begin(), wordStarts_.end(), from);
    return first != wordStarts_.end() && *first < to;
  }

  // The indices of the words that stand whole at `at`.
  const std::vector<std::size_t>& WordsAt(std::string_view text, std::size_t at) {
    matches_.clear();
    for (const std::size_t index : startingWith_[static_cast<unsigned char>(UpperAscii(text[at]))]) {
      if (EqualsFolded(text, at, words_[index]) && WholeWord(text, at, words_[index])) {
        matches_.push_back(index);
      }
    }
    return matches_;
  }

  std::vector<std::string_view> words_;
  std::vector<std::size_t> boundaries_;
  std::vector<std::size_t> matches_;
  // Where words stand whole, in order, in the bytes read so far.
  std::vector<std::size_t> wordStarts_;
  std::optional<std::size_t> scanned_;
  // The words' indices by their first byte, a-z as A-Z.
  std::array<std::vector<std::size_t>, 256> startingWith_;
  // Whether a word may start with the byte (either case).
  std::array<bool, 256> mayStart_{};
  std::size_t longest_ = 0;
};

// The context words a scan looks for: the built-in ones, then those given.
template <std::size_t Count>
std::vector<std::string_view> ContextWordsOf(const std::array<std::string_view, Count>& builtIn,
                                             const TextScanOptions& options) {
  std::vector<std::string_view> words(builtIn.begin(), builtIn.end());
  for (const std::string& word : options.keywords) {
    if (!word.empty() && IsWellFormedUtf8(word)) words.push_back(word);
  }
  return words;
}

// Whether the number at [begin, end), read as `id`, is taken for an
// e-invoice number. Made at the first number of that form: most texts
// hold none.
class InvoiceTest {
 public:
  bool operator()(std::string_view text, std::size_t begin, std::size_t end, std::string_view id,
                  TextEncoding encoding) {
    if (!IsAsciiLetter(id[1]) || encoding != TextEncoding::Utf8) return false;
    if (!search_) search_.emplace(std::vector<std::string_view>(InvoiceContextWords.begin(),
                                                               InvoiceContextWords.end()));
    return !search_->Nearest(text, begin, end).empty();
  }

 private:
  std::optional<ContextSearch> search_;
};

// Moves `position` on over text[from, to).
void CountPosition(std::string_view text, std::size_t from, std::size_t to,
                   TextPosition& position, TextEncoding encoding) noexcept {
  TextPosition at = position;  // in registers, not through the reference
  while (from < to) {
    // Eight ASCII bytes with no '\n' are eight characters in either
    // encoding: counted at once (most text between numbers is ASCII).
    if (to - from >= 8) {
      const std::uint64_t word = LoadLittleEndian64(text.data() + from);
      if ((word & HighBitOfEveryByte) == 0 && BytesEqual(word, '\n') == 0) {
        at.column += 8;
        from += 8;
        continue;
      }
    }
    if (text[from] == '\n') {
      ++at.line;
      at.column = 1;
      ++from;
    } else {
      ++at.column;
      from += encoding == TextEncoding::Big5 ? NormalisedBig5CharacterAt(text, from).length
                                             : Utf8CharacterLength(text, from);
    }
  }
  position = at;
}

// Calls found(offset, end, id, check) for each number to report that
// starts in [from, to); returns where it stopped: `to`, or the end of a
// number that reaches past it. A number can only start at an ASCII letter
// or at EF, the lead byte of the full-width letters, so the loop passes
// over every other byte at once.
template <typename Found>
std::size_t ForEachNumberInUtf8(std::string_view text, std::size_t from, std::size_t to, bool all,
                                bool joinLines, Found&& found) {
  std::array<char, IDLength> id{};
  std::size_t at = from;
  while (at < to) {
    const char byte = text[at];
    if (!IsAsciiLetter(byte) && static_cast<unsigned char>(byte) != 0xEF) {
      ++at;
      continue;
    }
    IDCheck check;
    const std::size_t end =
        AlnumBefore(text, at) ? 0
                             : NumberToReport<NormalisedCharacterAt>(text, at, all, joinLines, id, check);
    if (end != 0) {
      found(at, end, std::string_view(id.data(), id.size()), check);
      at = end;
      continue;
    }
    ++at;
  }
  return at;
}

// The same for Big5, where a trail byte may look like an ASCII letter: the
// characters are read one by one from text[0], which must start one. Stops
// at the first character boundary at or after `to`.
template <typename Found>
std::size_t ForEachNumberInBig5(std::string_view text, std::size_t from, std::size_t to, bool all,
                                bool joinLines, Found&& found) {
  std::array<char, IDLength> id{};
  bool alnumBefore = false;
  std::size_t at = 0;
  while (at < to) {
    const NormalisedCharacter character = NormalisedBig5CharacterAt(text, at);
    IDCheck check;
    const std::size_t end = at >= from && !alnumBefore && character.alnum >= 'A' && character.alnum <= 'Z'
                                ? NumberToReport<NormalisedBig5CharacterAt>(text, at, all, joinLines, id, check)
                                : 0;
    if (end != 0) {
      found(at, end, std::string_view(id.data(), id.size()), check);
      at = end;
      continue;  // the last digit stays the character before
    }
    alnumBefore = character.alnum != 0;
    at += character.length;
  }
  return at;
}

// Calls found(offset, end, digits, check) for each run of exactly eight
// digits (ASCII or full width) starting in [from, to), not inside a longer
// run of letters and digits, that is a valid business number (any, with
// `all`); returns where it stopped.
template <typename Found>
std::size_t ForEachBusinessNumber(std::string_view text, std::size_t from, std::size_t to, bool all,
                                  Found&& found) {
  std::array<char, BusinessNumberLength> digits{};
  std::size_t at = from;
  while (at < to) {
    const char byte = text[at];
    if ((!IsAsciiDigit(byte) && static_cast<unsigned char>(byte) != 0xEF) || AlnumBefore(text, at)) {
      ++at;
      continue;
    }
    std::size_t pos = at;
    std::size_t count = 0;
    for (; count < digits.size() && pos < text.size(); ++count) {
      const NormalisedCharacter character = NormalisedCharacterAt(text, pos);
      if (!IsAsciiDigit(character.alnum)) break;
      digits[count] = character.alnum;
      pos += character.length;
    }
    if (count == digits.size() && (pos >= text.size() || NormalisedCharacterAt(text, pos).alnum == 0)) {
      const BusinessNumberCheck business = CheckBusinessNumber(std::string_view(digits.data(), digits.size()));
      if (business.valid() || all) {
        found(at, pos, std::string_view(digits.data(), digits.size()), business);
        at = pos;
        continue;
      }
    }
    ++at;
  }
  return at;
}

template <typename Found>
std::size_t ForEachNumber(std::string_view text, std::size_t from, std::size_t to,
                          const TextScanOptions& options, bool all, Found&& found) {
  return options.encoding == TextEncoding::Big5
             ? ForEachNumberInBig5(text, from, to, all, options.joinLines, found)
             : ForEachNumberInUtf8(text, from, to, all, options.joinLines, found);
}

}  // namespace

namespace {

// Finds made in the order they stand in text[from, to): each one's line
// and column counted on from the one before.
class FindsInOrder {
 public:
  FindsInOrder(std::string_view text, std::size_t from, TextPosition& position, TextEncoding encoding)
      : text_(text), counted_(from), position_(position), encoding_(encoding) {}

  // A find of text[offset, end) read as `id`, where it stands filled in.
  TextFind Start(std::size_t offset, std::size_t end, std::string_view id) {
    TextFind find;
    find.offset = offset;
    find.length = end - offset;
    CountPosition(text_, counted_, offset, position_, encoding_);
    counted_ = offset;
    find.line = position_.line;
    find.column = position_.column;
    find.id.assign(id);
    find.confidence = FindConfidence::Low;
    return find;
  }

  // Moves the position on to `to`, where the next part starts (a number
  // may reach past it all the same).
  void Finish(std::size_t to) { CountPosition(text_, counted_, to, position_, encoding_); }

 private:
  std::string_view text_;
  std::size_t counted_;
  TextPosition& position_;
  TextEncoding encoding_;
};

// Sets a valid find's keyword (the context word nearest it, from `words`
// and those given) and its confidence. The search is made at the first
// valid find: most texts hold none.
template <std::size_t Count>
class ContextJudge {
 public:
  ContextJudge(const std::array<std::string_view, Count>& words, const TextScanOptions& options)
      : words_(words), options_(options) {}

  void Judge(TextFind& find, std::string_view text, std::size_t offset, std::size_t end) {
    // Context words are looked for in UTF-8 text only.
    if (options_.encoding == TextEncoding::Utf8) {
      if (!search_) search_.emplace(ContextWordsOf(words_, options_));
      find.keyword.assign(search_->Nearest(text, offset, end));
    }
    find.confidence = find.keyword.empty() ? FindConfidence::Medium : FindConfidence::High;
  }

 private:
  const std::array<std::string_view, Count>& words_;
  const TextScanOptions& options_;
  std::optional<ContextSearch> search_;
};

std::vector<TextFind> FindBusinessNumbersInPart(std::string_view text, std::size_t from, std::size_t to,
                                               TextPosition& position, const TextScanOptions& options) {
  if (options.encoding != TextEncoding::Utf8) {
    throw std::invalid_argument("business numbers are found in UTF-8 text only: decode first");
  }
  std::vector<TextFind> finds;
  ContextJudge context(BusinessContextWords, options);
  FindsInOrder inOrder(text, from, position, options.encoding);
  ForEachBusinessNumber(text, from, to, options.all,
                        [&](std::size_t offset, std::size_t end, std::string_view digits,
                            const BusinessNumberCheck& business) {
                          TextFind find = inOrder.Start(offset, end, digits);
                          find.check.reason = business.reason;
                          find.check.position = business.position;
                          find.legacy = business.legacy;
                          if (business.valid()) context.Judge(find, text, offset, end);
                          finds.push_back(std::move(find));
                        });
  inOrder.Finish(to);
  return finds;
}

}  // namespace

std::vector<TextFind> FindIDsInPart(std::string_view text, std::size_t from, std::size_t to,
                                   TextPosition& position, const TextScanOptions& options) {
  if (options.type == NumberType::BusinessNumber) {
    return FindBusinessNumbersInPart(text, from, to, position, options);
  }
  std::vector<TextFind> finds;
  ContextJudge context(ContextWords, options);
  InvoiceTest isInvoice;
  FindsInOrder inOrder(text, from, position, options.encoding);
  ForEachNumber(text, from, to, options, options.all,
                [&](std::size_t offset, std::size_t end, std::string_view id, const IDCheck& check) {
                  const bool invoice = isInvoice(text, offset, end, id, options.encoding);
                  if (invoice && !options.all) return;
                  TextFind find = inOrder.Start(offset, end, id);
                  find.check = check;
                  find.invoiceNumber = invoice;
                  if (check.valid() && !invoice) context.Judge(find, text, offset, end);
                  finds.push_back(std::move(find));
                });
  inOrder.Finish(to);
  return finds;
}

std::size_t PartContextBytes(const TextScanOptions& options) noexcept {
  // A number: ten characters of up to three bytes, three separators of up
  // to three, a line break of up to two, and the character after it.
  constexpr std::size_t NumberBytes = 3 * IDLength + 3 * 3 + 2 + 4;
  std::size_t longest = 0;
  for (const std::string_view word : ContextWords) longest = std::max(longest, word.size());
  for (const std::string_view word : InvoiceContextWords) longest = std::max(longest, word.size());
  for (const std::string_view word : BusinessContextWords) longest = std::max(longest, word.size());
  for (const std::string& word : options.keywords) longest = std::max(longest, word.size());
  return NumberBytes + 4 * ContextDistance + longest;
}

std::vector<TextFind> FindIDs(std::string_view utf8Text, const TextScanOptions& options) {
  TextPosition position;
  return FindIDsInPart(utf8Text, 0, utf8Text.size(), position, options);
}

}  // namespace talvenor

namespace talvenor {

namespace {

// At least this many of a number's characters stay masked.
constexpr int LeastMasked = 4;

std::invalid_argument KeepOutOfRange(std::string_view text) {
  return std::invalid_argument(
      "\"" + std::string(text) + "\": HEAD + TAIL may be at most " +
      std::to_string(IDLength - LeastMasked) + ", so that at least " +
      std::to_string(LeastMasked) + " of a number's " + std::to_string(IDLength) +
      " characters stay masked");
}

// A whole number of at most two digits, or -1 (-2 for more digits).
int SmallWholeNumber(std::string_view digits) noexcept {
  if (digits.empty()) return -1;
  for (const char c : digits) {
    if (!IsAsciiDigit(c)) return -1;
  }
  if (digits.size() > 2) return -2;
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

void CheckMaskKeep(MaskKeep keep) {
  if (keep.head < 0 || keep.tail < 0) {
    throw std::invalid_argument("\"" + std::to_string(keep.head) + "," +
                                std::to_string(keep.tail) +
                                "\": HEAD and TAIL must not be negative");
  }
  if (keep.head > IDLength - LeastMasked ||
      keep.tail > IDLength - LeastMasked - keep.head) {
    throw KeepOutOfRange(std::to_string(keep.head) + "," + std::to_string(keep.tail));
  }
}

MaskKeep ParseMaskKeep(std::string_view text) {
  const std::size_t comma = text.find(',');
  const int head = comma == std::string_view::npos ? -1 : SmallWholeNumber(text.substr(0, comma));
  const int tail = comma == std::string_view::npos ? -1 : SmallWholeNumber(text.substr(comma + 1));
  if (head == -1 || tail == -1) {
    throw std::invalid_argument("\"" + std::string(text) +
                                "\" is not HEAD,TAIL: two whole numbers and a comma, "
                                "nothing else (e.g. 3,3)");
  }
  if (head < 0 || tail < 0 || head + tail > IDLength - LeastMasked) throw KeepOutOfRange(text);
  return {head, tail};
}

std::size_t MaskIDsInPart(std::string_view text, std::size_t from, std::size_t to, MaskKeep keep,
                          const TextScanOptions& options, std::string& out) {
  CheckMaskKeep(keep);
  if (options.type != NumberType::PersonalID) {
    throw std::invalid_argument("masking hides personal numbers only");
  }
  const bool big5 = options.encoding == TextEncoding::Big5;
  const CharacterReader characterAt = big5 ? NormalisedBig5CharacterAt : NormalisedCharacterAt;
  // A full-width character masked stays full width: U+FF0A, or its Big5 code.
  const std::string_view wideStar = big5 ? "\xA1\xAF" : "\xEF\xBC\x8A";
  InvoiceTest isInvoice;
  std::size_t copied = from;
  const std::size_t stop = ForEachNumber(
      text, from, to, options, !options.maskValidOnly,
      [&](std::size_t offset, std::size_t end, std::string_view id, const IDCheck&) {
        if (isInvoice(text, offset, end, id, options.encoding)) return;
        out.append(text.substr(copied, offset - copied));
        int place = 0;
        for (std::size_t at = offset; at < end;) {
          const NormalisedCharacter character = characterAt(text, at);
          const std::size_t length = character.alnum != 0 ? character.length
                                     : character.dropped  ? character.length
                                                          : LineBreakAt(text, at);
          if (character.alnum == 0) {
            out.append(text.substr(at, length));  // a separator or line break
          } else {
            const bool kept = place < keep.head || place >= IDLength - keep.tail;
            out.append(kept ? text.substr(at, length) : length > 1 ? wideStar : "*");
            ++place;
          }
          at += length;
        }
        copied = end;
      });
  out.append(text.substr(copied, stop - copied));
  return stop;
}

std::string MaskIDsInText(std::string_view text, MaskKeep keep, const TextScanOptions& options) {
  std::string masked;
  masked.reserve(text.size());
  MaskIDsInPart(text, 0, text.size(), keep, options, masked);
  return masked;
}

}  // namespace talvenor
