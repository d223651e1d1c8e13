#include "module_io.hpp"

#include "utf16.hpp"

#include <vector>

namespace talvenor::js {

namespace {

std::vector<std::uint16_t> units;
// The UTF-8 text of the current call: short texts, most of those checked,
// need no string; longer ones keep its capacity between calls.
constexpr std::size_t ShortUnits = 64;
char shortText[3 * ShortUnits];
std::string text;
std::string output;

}  // namespace

std::uint16_t* UnitsRoom(std::size_t count) {
  if (units.size() < count) units.resize(count);
  return units.data();
}

std::uint16_t* Units() { return units.data(); }

std::string_view TextOfUnits(const std::uint16_t* from, std::size_t count) {
  if (count <= ShortUnits) return std::string_view(shortText, WriteUtf8(from, count, shortText));
  text.resize(3 * count);
  text.resize(WriteUtf8(from, count, text.data()));
  return text;
}

std::string_view TextOfUnits(std::size_t count) { return TextOfUnits(units.data(), count); }

std::string& Output() { return output; }

}  // namespace talvenor::js
