#include "talvenor/id_kinds.hpp"

#include <array>

namespace talvenor {

namespace {

constexpr std::array<std::string_view, 7> ReasonNames = {
    "ok",       "empty",             "wrong-length", "bad-letter",
    "bad-form", "impossible-second", "bad-checksum",
};
constexpr std::array<std::string_view, 3> KindNames = {
    "national", "resident", "resident-old"};
constexpr std::array<std::string_view, 2> GenderNames = {"male", "female"};
constexpr std::array<std::string_view, 4> CategoryNames = {
    "foreign", "no-household-registration", "hong-kong-macao", "mainland"};

template <typename Enum, std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names,
                        Enum value) noexcept {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : std::string_view();
}

template <typename Enum, std::size_t N>
std::optional<Enum> Parse(const std::array<std::string_view, N>& names,
                          std::string_view name) noexcept {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view ReasonName(IDReason reason) noexcept {
  return NameIn(ReasonNames, reason);
}

std::string_view KindName(IDKind kind) noexcept {
  return NameIn(KindNames, kind);
}

std::string_view GenderName(Gender gender) noexcept {
  return NameIn(GenderNames, gender);
}

std::string_view CategoryName(ResidentCategory category) noexcept {
  return NameIn(CategoryNames, category);
}

std::string_view NoteName(IDNote note) noexcept {
  switch (note) {
    case NoteRetiredLetter:
      return "retired-letter";
    case NoteVoidFrom2031:
      return "void-from-2031";
  }
  return {};
}

std::optional<IDKind> ParseKind(std::string_view name) noexcept {
  return Parse<IDKind>(KindNames, name);
}

std::optional<Gender> ParseGender(std::string_view name) noexcept {
  return Parse<Gender>(GenderNames, name);
}

std::optional<ResidentCategory> ParseCategory(std::string_view name) noexcept {
  return Parse<ResidentCategory>(CategoryNames, name);
}

}  // namespace talvenor
