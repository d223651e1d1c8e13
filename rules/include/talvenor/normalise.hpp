// The tidying that numbers copied from documents, spreadsheets and web pages
// need before they can be checked: the spaces, hyphens and invisible
// characters that copying brings along go, full-width forms become ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvenor {

// Writes into `out` (replacing its contents) `text` normalised:
// - dropped wherever they are: ASCII space and hyphen-minus, the no-break
//   space U+00A0, the zero-width space U+200B, the joiners U+200C, U+200D
//   and U+2060, the byte order mark U+FEFF, the dashes U+2010 to U+2015,
//   the minus sign U+2212, the full-width hyphen-minus U+FF0D and the
//   ideographic space U+3000;
// - ASCII white space trimmed at both ends;
// - the full-width digits and letters U+FF10-FF19, U+FF21-FF3A and
//   U+FF41-FF5A turned into ASCII;
// - a-z turned into A-Z.
// Every other byte, ill-formed UTF-8 included, is kept as it is. Returns
// whether the result differs from `text`.
bool Normalise(std::string_view text, std::string& out);
std::string Normalise(std::string_view text);

// Normalise for an e-invoice mobile barcode (number_forms.hpp), whose '-',
// '.' and '+' belong to the code: the same, except that the hyphen-minus,
// ASCII or full width (U+FF0D), becomes '-' instead of being dropped, and
// the full-width '.', '+' and '/' (U+FF0E, U+FF0B, U+FF0F) become ASCII.
std::string NormaliseMobileBarcode(std::string_view text);

// What Normalise makes of one character of UTF-8 text.
struct NormalisedCharacter {
  // Its bytes: a well-formed sequence, or one byte that starts none.
  std::size_t length = 1;
  // Dropped wherever it is.
  bool dropped = false;
  // The ASCII letter (A-Z) or digit it becomes, or 0 for any other.
  char alnum = 0;
};

// The character that starts at `at` (< text.size()).
NormalisedCharacter NormalisedCharacterAt(std::string_view text, std::size_t at) noexcept;

// The same for text in Big5 (or Microsoft's CP950): a lead byte 0x81-0xFE
// and a trail byte 0x40-0x7E or 0xA1-0xFE make one character, every other
// byte is one of its own. The full-width digits A2AF-A2B8 and letters
// A2CF-A2FE, A340-A343 are letters and digits; the ideographic space A140,
// the full-width hyphen-minus A1D0 and the dashes A156 (U+2013) and A158
// (U+2014) are dropped, as are ASCII space and hyphen-minus.
NormalisedCharacter NormalisedBig5CharacterAt(std::string_view text, std::size_t at) noexcept;

}  // namespace talvenor
