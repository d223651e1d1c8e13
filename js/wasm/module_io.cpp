#include "module_io.hpp"

#include "utf16.hpp"

#include <vector>

namespace talvenor::js {

namespace {

std::vector<std::uint16_t> units;
// The UTF-8 text of the current call, its capacity kept between calls.
std::string text;
std::string output;

}  // namespace

std::uint16_t* UnitsRoom(std::size_t count) {
  if (units.size() < count) units.resize(count);
  return units.data();
}

std::uint16_t* Units() { return units.data(); }

std::string_view TextOfUnits(const std::uint16_t* from, std::size_t count) {
  text.clear();
  AppendUtf8(text, from, count);
  return text;
}

std::string_view TextOfUnits(std::size_t count) { return TextOfUnits(units.data(), count); }

std::string& Output() { return output; }

}  // namespace talvenor::js
