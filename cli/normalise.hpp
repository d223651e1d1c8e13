// --normalise: the tidying that numbers copied from documents and
// spreadsheets usually need before they can be checked.
#pragma once

#include <string>
#include <string_view>

namespace talvenor::cli {

// Writes into `out` (replacing its contents) the text with white space
// trimmed at both ends (ASCII white space and the ideographic space U+3000),
// the spaces and hyphens inside dropped (ASCII space, U+3000, '-', U+2010,
// U+2011, U+FF0D), and full-width letters and digits (Ａ-Ｚ, ａ-ｚ, ０-９)
// mapped to ASCII. Every other byte, ill-formed UTF-8 included, is kept.
// Returns whether anything changed.
bool Normalise(std::string_view text, std::string& out);

}  // namespace talvenor::cli
