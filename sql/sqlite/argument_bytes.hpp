// The bytes of a function argument exactly as SQLite holds them: a blob's
// bytes (NUL and invalid UTF-8 included) or the UTF-8 form of any other
// value, with its full length rather than up to the first NUL.
#pragma once

#include "sqlite_api.hpp"

#include <optional>
#include <string_view>

namespace talvenor::sqlite {

// None only when SQLite ran out of memory converting the value to text;
// call it for a value that is not NULL.
inline std::optional<std::string_view> ArgumentBytes(
    sqlite3_value* value) noexcept {
  if (sqlite3_value_type(value) == SQLITE_BLOB) {
    // A zero-length blob has no pointer; that is empty input, not a failure.
    const void* data = sqlite3_value_blob(value);
    const int size = sqlite3_value_bytes(value);
    if (size == 0) return std::string_view{};
    if (data == nullptr) return std::nullopt;
    return std::string_view{static_cast<const char*>(data),
                            static_cast<std::size_t>(size)};
  }
  // Text first, then its size: the documented order, so that the size is
  // that of the UTF-8 form.
  const unsigned char* text = sqlite3_value_text(value);
  const int size = sqlite3_value_bytes(value);
  if (text == nullptr) return std::nullopt;
  return std::string_view{reinterpret_cast<const char*>(text),
                          static_cast<std::size_t>(size)};
}

}  // namespace talvenor::sqlite
