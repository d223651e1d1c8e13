// What both C++ halves of the PostgreSQL module's bridge share: failures
// written into a TvFailure, and finished text handed over as malloc'd
// bytes. C++ only; the C side sees talvenor_bridge.h.
#pragma once

#include "talvenor_bridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace talvenor::bridge {

inline void Fail(TvFailure* failure, TvStatus status, const char* message) noexcept {
  failure->status = status;
  std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "");
}

// Hands a finished string over as malloc'd bytes; the server side copies
// them into its own memory and frees them.
inline bool Release(const std::string& text, TvText* out, TvFailure* failure) noexcept {
  char* bytes = static_cast<char*>(std::malloc(text.size() + 1));
  if (bytes == nullptr) {
    Fail(failure, TV_NO_MEMORY, "out of memory");
    return false;
  }
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  out->data = bytes;
  out->len = text.size();
  return true;
}

}  // namespace talvenor::bridge
