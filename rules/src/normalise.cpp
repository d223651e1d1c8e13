/*
 * Cleans up typed or pasted numbers: spaces, hyphens and their look-alikes go, and ASCII or
 * full-width letters and digits become upper-case ASCII. NormalisedCharacterAt classifies one
 * UTF-8 character and gives its byte length, and NormaliseInto walks the text by those lengths.
 * The caller's `kept` function can rescue or replace characters, which is how mobile barcodes keep
 * their punctuation. NormalisedBig5CharacterAt gives the same kind of answer for Big5 bytes.
 */
#include "talvenor/normalise.hpp"

#include "talvenor/bytes.hpp"

namespace talvenor {

namespace {

bool IsAsciiWhiteSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Copy-paste characters of three bytes, dropped: E2 80 8B-8D (U+200B-200D),
// E2 80 90-95 (U+2010-2015), E2 81 A0 (U+2060), E2 88 92 (U+2212),
// E3 80 80 (U+3000), EF BB BF (U+FEFF), EF BC 8D (U+FF0D).
bool IsDroppedThreeBytes(unsigned char b0, unsigned char b1, unsigned char b2) noexcept {
  switch (b0) {
    case 0xE2:
      return (b1 == 0x80 && ((b2 >= 0x8B && b2 <= 0x8D) || (b2 >= 0x90 && b2 <= 0x95))) ||
             (b1 == 0x81 && b2 == 0xA0) || (b1 == 0x88 && b2 == 0x92);
    case 0xE3:
      return b1 == 0x80 && b2 == 0x80;
    case 0xEF:
      return (b1 == 0xBB && b2 == 0xBF) || (b1 == 0xBC && b2 == 0x8D);
    default:
      return false;
  }
}

// The full-width digit or letter EF BC 90-99, EF BC A1-BA, EF BD 81-9A as
// ASCII (letters upper-cased), or 0.
char FullWidthAlnum(unsigned char b1, unsigned char b2) noexcept {
  // EF BC 93 gives 0x93 - 0x90 = 3, so '3'.
  if (b1 == 0xBC && b2 >= 0x90 && b2 <= 0x99) return static_cast<char>('0' + (b2 - 0x90));
  if (b1 == 0xBC && b2 >= 0xA1 && b2 <= 0xBA) return static_cast<char>('A' + (b2 - 0xA1));
  // The lower-case block is mapped straight to capitals: EF BD 82 gives 'B'.
  if (b1 == 0xBD && b2 >= 0x81 && b2 <= 0x9A) return static_cast<char>('A' + (b2 - 0x81));
  return 0;
}

}  // namespace

// `at` must be inside the text and on the first byte of a character. The result's fields are the
// byte length, whether to drop it, and its ASCII letter or digit, or 0.
NormalisedCharacter NormalisedCharacterAt(std::string_view text, std::size_t at) noexcept {
  const char c = text[at];
  if (static_cast<unsigned char>(c) < 0x80) {
    // Only the space and hyphen are dropped here; a tab or line break inside the text stays, and
    // is trimmed only at the ends.
    return {1, c == ' ' || c == '-', IsAsciiAlnum(c) ? UpperAscii(c) : '\0'};
  }
  const std::size_t length = Utf8CharacterLength(text, at);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  // C2 A0 is the no-break space, U+00A0.
  if (length == 2) return {2, byte(0) == 0xC2 && byte(1) == 0xA0, '\0'};
  if (length == 3) {
    return {3, IsDroppedThreeBytes(byte(0), byte(1), byte(2)),
            byte(0) == 0xEF ? FullWidthAlnum(byte(1), byte(2)) : '\0'};
  }
  return {length, false, '\0'};
}

NormalisedCharacter NormalisedBig5CharacterAt(std::string_view text, std::size_t at) noexcept {
  const char c = text[at];
  const auto lead = static_cast<unsigned char>(c);
  if (lead < 0x80) return {1, c == ' ' || c == '-', IsAsciiAlnum(c) ? UpperAscii(c) : '\0'};
  // A lead byte with nothing after it is passed through as one byte, so the trail byte is never
  // read past the end.
  if (lead < 0x81 || lead > 0xFE || at + 1 >= text.size()) return {1, false, '\0'};
  const auto trail = static_cast<unsigned char>(text[at + 1]);
  // With a bad trail byte only the lead is consumed, and the next byte is read as a character of
  // its own: A2 31 gives a lone A2, then '1'.
  if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))) return {1, false, '\0'};
  const unsigned code = (unsigned{lead} << 8) | trail;
  char alnum = 0;
  if (code >= 0xA2AF && code <= 0xA2B8) alnum = static_cast<char>('0' + (code - 0xA2AF));
  if (code >= 0xA2CF && code <= 0xA2E8) alnum = static_cast<char>('A' + (code - 0xA2CF));
  // The second alphabet is split over two lead bytes, because a trail byte stops at FE: A2E9 to
  // A2FE are the 22 letters A to V, and A340 to A343 the last four, W to Z.
  if (code >= 0xA2E9 && code <= 0xA2FE) alnum = static_cast<char>('A' + (code - 0xA2E9));
  if (code >= 0xA340 && code <= 0xA343) alnum = static_cast<char>('W' + (code - 0xA340));
  const bool dropped = code == 0xA140 || code == 0xA1D0 || code == 0xA156 || code == 0xA158;
  return {2, dropped, alnum};
}

namespace {

// ASCII white space off both ends of `out`.
void TrimAsciiWhiteSpace(std::string& out) {
  std::size_t begin = 0;
  while (begin < out.size() && IsAsciiWhiteSpace(out[begin])) ++begin;
  std::size_t end = out.size();
  while (end > begin && IsAsciiWhiteSpace(out[end - 1])) --end;
  // The tail goes first, since erasing the front would shift the characters and make `end` wrong.
  // Text of white space alone leaves begin equal to end, and so an empty string.
  out.erase(end);
  out.erase(0, begin);
}

// Normalise's walk; `kept(text, at)` gives the ASCII character a character
// that would be dropped stands for instead, or 0 to drop it.
template <typename Kept>
void NormaliseInto(std::string_view text, std::string& out, Kept&& kept) {
  // `text` must not view the buffer of `out`, which is emptied here before the text is read.
  out.clear();
  for (std::size_t at = 0; at < text.size();) {
    const NormalisedCharacter character = NormalisedCharacterAt(text, at);
    // `kept` is also asked about characters that are not dropped but are no letter or digit, so it
    // can replace those too. If it answers 0 for one of them, the character is copied unchanged.
    const char stands = character.dropped || character.alnum == 0 ? kept(text, at, character) : 0;
    if (character.alnum != 0) {
      out.push_back(character.alnum);
    } else if (stands != 0) {
      out.push_back(stands);
    } else if (!character.dropped) {
      out.append(text.substr(at, character.length));
    }
    at += character.length;
  }
  // Dropped characters are gone already; ASCII white space is left at the ends.
  TrimAsciiWhiteSpace(out);
}

}  // namespace

bool Normalise(std::string_view text, std::string& out) {
  NormaliseInto(text, out, [](std::string_view, std::size_t, const NormalisedCharacter&) { return '\0'; });
  // True when normalising changed anything, so a caller can tell whether the input was already in
  // normal form.
  return out != text;
}

std::string NormaliseMobileBarcode(std::string_view text) {
  std::string out;
  NormaliseInto(text, out, [](std::string_view t, std::size_t at, const NormalisedCharacter& character) {
    // The ASCII hyphen is marked as dropped by NormalisedCharacterAt, but a barcode may contain
    // it: "/ab-1 2" becomes "/AB-12".
    if (t[at] == '-') return '-';
    // The length test must come first, as it makes the read of the third byte below valid. Other
    // dashes, such as U+2010, get 0 here and are still dropped.
    if (character.length != 3 || t.compare(at, 2, "\xEF\xBC") != 0) return '\0';
    switch (static_cast<unsigned char>(t[at + 2])) {
      case 0x8D: return '-';
      case 0x8E: return '.';
      case 0x8B: return '+';
      case 0x8F: return '/';
      default: return '\0';
    }
  });
  return out;
}

std::string Normalise(std::string_view text) {
  std::string out;
  Normalise(text, out);
  return out;
}

}  // namespace talvenor
