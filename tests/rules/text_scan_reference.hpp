// A plain reading of how numbers are found in text, to hold the fast
// finder (talvenor/text_scan.hpp) to: the text is decoded into characters,
// each is given a one-letter shape, and a regular expression over the
// shapes says where a number is. Slow, and meant to be obvious.
#pragma once

#include "talvenor/business_number.hpp"
#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/text_scan.hpp"

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace talvenor::reference {

struct Character {
  std::size_t offset;
  std::size_t length;
  // A-Z, 0-9 for a letter or digit (ASCII or full width, either case), '_'
  // for a character normalising drops, '\n' or '\r', or '.' for any other.
  char shape;
};

inline char ShapeOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<char>(c);
  if (c >= 0xFF10 && c <= 0xFF19) return static_cast<char>('0' + (c - 0xFF10));
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char>('A' + (c - 0xFF21));
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char>('A' + (c - 0xFF41));
  const char32_t dropped[] = {' ',    '-',    0x00A0, 0x200B, 0x200C, 0x200D, 0x2060,
                              0xFEFF, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015,
                              0x2212, 0xFF0D, 0x3000};
  if (std::find(std::begin(dropped), std::end(dropped), c) != std::end(dropped)) return '_';
  if (c == '\n' || c == '\r') return static_cast<char>(c);
  return '.';
}

// Big5 codes of the characters that matter, as Unicode.
inline char32_t UnicodeOfBig5(unsigned code) {
  if (code >= 0xA2AF && code <= 0xA2B8) return 0xFF10 + (code - 0xA2AF);  // ０-９
  if (code >= 0xA2CF && code <= 0xA2E8) return 0xFF21 + (code - 0xA2CF);  // Ａ-Ｚ
  if (code >= 0xA2E9 && code <= 0xA2FE) return 0xFF41 + (code - 0xA2E9);  // ａ-ｖ
  if (code >= 0xA340 && code <= 0xA343) return 0xFF57 + (code - 0xA340);  // ｗ-ｚ
  if (code == 0xA140) return 0x3000;
  if (code == 0xA1D0) return 0xFF0D;
  if (code == 0xA156) return 0x2013;
  if (code == 0xA158) return 0x2014;
  return 0x4E00;  // some CJK character
}

// Big5 text as characters: a lead byte 81-FE with a trail byte 40-7E or
// A1-FE is one, any other byte one of its own.
inline std::vector<Character> Big5Characters(std::string_view text) {
  std::vector<Character> characters;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto trail = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (lead >= 0x81 && lead <= 0xFE && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))) {
      characters.push_back({at, 2, ShapeOf(UnicodeOfBig5((unsigned{lead} << 8) | trail))});
      at += 2;
    } else {
      characters.push_back({at, 1, lead < 0x80 ? ShapeOf(lead) : '.'});
      at += 1;
    }
  }
  return characters;
}

// The text as characters; a byte that starts no well-formed sequence is a
// character of its own.
inline std::vector<Character> Characters(std::string_view text,
                                         TextEncoding encoding = TextEncoding::Utf8) {
  if (encoding == TextEncoding::Big5) return Big5Characters(text);
  std::vector<Character> characters;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = WellFormedUtf8Length(text, at);
    if (length == 0) {
      characters.push_back({at, 1, '.'});
      ++at;
      continue;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    char32_t c = length == 1 ? byte(0) : length == 2 ? byte(0) & 0x1F : length == 3 ? byte(0) & 0x0F : byte(0) & 0x07;
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
    characters.push_back({at, length, ShapeOf(c)});
    at += length;
  }
  return characters;
}

inline bool IsAlnumShape(char shape) {
  return (shape >= 'A' && shape <= 'Z') || (shape >= '0' && shape <= '9');
}

// The word of `words` nearest characters [begin, end), as FindIDs chooses
// it: fewest characters between, then before, then longer, then first.
inline std::string NearestWord(std::string_view text, const std::vector<Character>& characters,
                               std::size_t begin, std::size_t end,
                               const std::vector<std::string>& words) {
  const auto folded = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = UpperAscii(c);
    return out;
  };
  const std::string foldedText = folded(text);
  std::string best;
  std::tuple<std::size_t, int, std::size_t, std::size_t> bestKey{};
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string word = folded(words[index]);
    for (std::size_t first = 0; first < characters.size(); ++first) {
      if (foldedText.compare(characters[first].offset, word.size(), word) != 0) continue;
      std::size_t last = first;  // one past the word's last character
      while (last < characters.size() && characters[last].offset < characters[first].offset + word.size()) ++last;
      const bool latinStart = IsAsciiAlnum(word.front());
      const bool latinEnd = IsAsciiAlnum(word.back());
      const auto asciiAlnumAt = [&](std::size_t i) {
        return characters[i].length == 1 && IsAsciiAlnum(text[characters[i].offset]);
      };
      if (latinStart && first > 0 && asciiAlnumAt(first - 1)) continue;
      if (latinEnd && last < characters.size() && asciiAlnumAt(last)) continue;
      std::size_t distance;
      int side;
      if (last <= begin) {
        distance = begin - last;
        side = 0;
      } else if (first >= end) {
        distance = first - end;
        side = 1;
      } else {
        continue;
      }
      if (distance > ContextDistance) continue;
      const std::tuple key{distance, side, ~word.size(), index};
      if (best.empty() || key < bestKey) {
        best = words[index];
        bestKey = key;
      }
    }
  }
  return best;
}

inline std::string ContextWord(std::string_view text, const std::vector<Character>& characters,
                               std::size_t begin, std::size_t end,
                               const TextScanOptions& options) {
  std::vector<std::string> words(ContextWords.begin(), ContextWords.end());
  for (const std::string& word : options.keywords) {
    if (!word.empty() && IsWellFormedUtf8(word)) words.push_back(word);
  }
  return NearestWord(text, characters, begin, end, words);
}

// Two letters and eight digits with an e-invoice word near (UTF-8 only).
inline bool InvoiceNumber(std::string_view text, const std::vector<Character>& characters,
                          std::size_t begin, std::size_t end, const std::string& id,
                          const TextScanOptions& options) {
  if (options.encoding != TextEncoding::Utf8 || !(id[1] >= 'A' && id[1] <= 'Z')) return false;
  const std::vector<std::string> words(InvoiceContextWords.begin(), InvoiceContextWords.end());
  return !NearestWord(text, characters, begin, end, words).empty();
}

// The characters of shapes[k, end) are a number: with a line break taken
// out (under joinLines, one, between two of its characters), they match
// the number's pattern.
inline bool IsNumberAt(const std::string& shapes, std::size_t k, std::size_t end, bool joinLines) {
  // A letter; perhaps a separator; the second character (a digit, or A-D);
  // eight digits, either in one run after it or as 2 + _3 + _3.
  static const std::regex number("[A-Z]_?[0-9A-D][0-9]{2}(?:[0-9]{6}|_[0-9]{3}_[0-9]{3})");
  const std::string span = shapes.substr(k, end - k);
  if (std::regex_match(span, number)) return true;
  if (!joinLines) return false;
  for (std::size_t i = 1; i + 1 < span.size(); ++i) {
    const std::size_t breakLength = span.compare(i, 2, "\r\n") == 0 ? 2
                                    : span[i] == '\n' || span[i] == '\r' ? 1
                                                                         : 0;
    if (breakLength == 0 || i + breakLength >= span.size()) continue;
    if (std::regex_match(span.substr(0, i) + span.substr(i + breakLength), number)) return true;
  }
  return false;
}

// What FindIDs should answer.
inline std::vector<TextFind> FindBusinessNumbers(std::string_view text, const TextScanOptions& options);

inline std::vector<TextFind> FindIDs(std::string_view text, const TextScanOptions& options = {}) {
  if (options.type == NumberType::BusinessNumber) return FindBusinessNumbers(text, options);
  const std::vector<Character> characters = Characters(text, options.encoding);
  std::string shapes;
  for (const Character& character : characters) shapes.push_back(character.shape);
  std::vector<TextFind> finds;
  std::uint64_t line = 1;
  std::size_t lineStart = 0;  // the character index where the line starts
  std::size_t skipTo = 0;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    if (k > 0 && shapes[k - 1] == '\n') {
      ++line;
      lineStart = k;
    }
    if (k < skipTo || (k > 0 && IsAlnumShape(shapes[k - 1]))) continue;
    // The shortest span that is a number (a longer one would hold a
    // separator or break where the shorter one has a digit).
    std::size_t end = 0;
    for (std::size_t last = k + 1; last <= std::min(characters.size(), k + 16); ++last) {
      if (IsNumberAt(shapes, k, last, options.joinLines)) {
        end = last;
        break;
      }
    }
    if (end == 0) continue;
    if (end < characters.size() && IsAlnumShape(shapes[end])) continue;
    std::string id;
    for (std::size_t i = k; i < end; ++i) {
      if (IsAlnumShape(shapes[i])) id.push_back(shapes[i]);
    }
    const IDCheck check = CheckID(id);
    const bool invoice = InvoiceNumber(text, characters, k, end, id, options);
    if ((!check.valid() || invoice) && !options.all) continue;
    TextFind find;
    find.offset = characters[k].offset;
    find.length = characters[end - 1].offset + characters[end - 1].length - find.offset;
    find.line = line;
    find.column = k - lineStart + 1;
    find.id = id;
    find.check = check;
    find.confidence = FindConfidence::Low;
    find.invoiceNumber = invoice;
    if (check.valid() && !invoice) {
      // Context words are looked for in UTF-8 only.
      if (options.encoding == TextEncoding::Utf8) find.keyword = ContextWord(text, characters, k, end, options);
      find.confidence = find.keyword.empty() ? FindConfidence::Medium : FindConfidence::High;
    }
    finds.push_back(find);
    skipTo = end;
  }
  return finds;
}

// What FindIDs should answer for business numbers: eight digit shapes in a
// row, with no letter or digit on either side, valid by the rule (any,
// with `all`).
inline std::vector<TextFind> FindBusinessNumbers(std::string_view text, const TextScanOptions& options) {
  const std::vector<Character> characters = Characters(text);
  std::vector<std::string> words(BusinessContextWords.begin(), BusinessContextWords.end());
  for (const std::string& word : options.keywords) {
    if (!word.empty() && IsWellFormedUtf8(word)) words.push_back(word);
  }
  std::vector<TextFind> finds;
  std::uint64_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    if (k > 0 && characters[k - 1].shape == '\n') {
      ++line;
      lineStart = k;
    }
    if (k > 0 && IsAlnumShape(characters[k - 1].shape)) continue;
    std::string digits;
    std::size_t end = k;
    while (end < characters.size() && characters[end].shape >= '0' && characters[end].shape <= '9') {
      digits.push_back(characters[end++].shape);
    }
    if (digits.size() != 8 || (end < characters.size() && IsAlnumShape(characters[end].shape))) continue;
    const BusinessNumberCheck check = CheckBusinessNumber(digits);
    if (!check.valid() && !options.all) continue;
    TextFind find;
    find.offset = characters[k].offset;
    find.length = characters[end - 1].offset + characters[end - 1].length - find.offset;
    find.line = line;
    find.column = k - lineStart + 1;
    find.id = digits;
    find.check.reason = check.reason;
    find.check.position = check.position;
    find.legacy = check.legacy;
    find.confidence = FindConfidence::Low;
    if (check.valid()) {
      find.keyword = NearestWord(text, characters, k, end, words);
      find.confidence = find.keyword.empty() ? FindConfidence::Medium : FindConfidence::High;
    }
    finds.push_back(find);
    k = end - 1;
  }
  return finds;
}

// What MaskIDsInText should answer: every number found with `all` (valid
// ones only under maskValidOnly), e-invoice numbers left out; of its
// letters and digits, those kept as found, the others as '*' ('＊' for a
// full-width one); every other byte as it was.
inline std::string MaskIDsInText(std::string_view text, MaskKeep keep,
                                 const TextScanOptions& options = {}) {
  TextScanOptions finding = options;
  finding.all = true;
  const std::string wideStar = options.encoding == TextEncoding::Big5 ? "\xA1\xAF" : "＊";
  std::string masked;
  std::size_t copied = 0;
  for (const TextFind& find : reference::FindIDs(text, finding)) {
    if (find.invoiceNumber || (options.maskValidOnly && !find.check.valid())) continue;
    masked.append(text.substr(copied, find.offset - copied));
    int place = 0;
    for (const Character& character : Characters(text.substr(find.offset, find.length), options.encoding)) {
      const std::string_view bytes = text.substr(find.offset + character.offset, character.length);
      if (!IsAlnumShape(character.shape)) {
        masked.append(bytes);
      } else {
        const bool kept = place < keep.head || place >= IDLength - keep.tail;
        masked.append(kept ? std::string(bytes) : character.length > 1 ? wideStar : "*");
        ++place;
      }
    }
    copied = find.offset + find.length;
  }
  masked.append(text.substr(copied));
  return masked;
}

}  // namespace talvenor::reference
