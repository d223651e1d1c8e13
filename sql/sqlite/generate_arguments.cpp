#include "generate_arguments.hpp"

#include <talvenor/region_letters.hpp>

#include <stdexcept>
#include <string>

namespace talvenor::sqlite {
namespace {

// The argument as it can appear in an error message: at most 40 bytes, cut
// at a character boundary, control bytes shown as '?'.
std::string Quoted(std::string_view text) {
  constexpr std::size_t shown = 40;
  std::string_view head = text;
  bool cut = false;
  if (head.size() > shown) {
    std::size_t end = shown;
    while (end > 0 && (static_cast<unsigned char>(head[end]) & 0xC0) == 0x80) {
      --end;
    }
    head = head.substr(0, end);
    cut = true;
  }
  std::string quoted = "'";
  for (const char byte : head) {
    const auto value = static_cast<unsigned char>(byte);
    quoted += (value < 0x20 || value == 0x7F) ? '?' : byte;
  }
  quoted += cut ? "...'" : "'";
  return quoted;
}

[[noreturn]] void Unknown(const char* what, std::string_view given,
                          const char* expected) {
  throw std::invalid_argument(std::string("talvenor_generate: unknown ") +
                              what + " " + Quoted(given) + " (" + expected +
                              ")");
}

}  // namespace

IDKind KindArgument(std::string_view name) {
  if (const auto kind = ParseKind(name)) return *kind;
  Unknown("kind", name, "national, resident or resident-old");
}

Gender GenderArgument(std::string_view name) {
  if (const auto gender = ParseGender(name)) return *gender;
  Unknown("gender", name, "male or female");
}

std::vector<int> PlaceArgument(std::string_view place) {
  std::vector<int> positions = PlacesNamed(place);
  if (positions.empty()) {
    Unknown("place", place, "a letter A-Z or a place name such as 臺北市");
  }
  return positions;
}

}  // namespace talvenor::sqlite
