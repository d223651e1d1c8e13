// The progress line on standard error: count, rate and time left, shown
// only when standard error is a terminal and the work has taken more than
// a second, redrawn a few times a second, erased at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvenor::cli {

class Progress {
 public:
  // `noun` names what is counted ("lines", "numbers"). Enabled when
  // standard error is a terminal.
  Progress(std::string_view command, std::string_view noun);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The amount of work in all, in the units of Tick's `done` (bytes of
  // input, numbers to write); 0 when unknown: then no time left is shown.
  void SetTotal(std::uint64_t total) noexcept { total_ = total; }

  // Cheap enough to call for every record: looks at the clock only every
  // few thousand calls.
  void Tick(std::uint64_t count, std::uint64_t done) {
    if (enabled_ && (++ticks_ & 0x3FFF) == 0) Update(count, done);
  }

  // For callers that report once per block of a thousand records or more:
  // looks at the clock on every call.
  void TickBlock(std::uint64_t count, std::uint64_t done) {
    if (enabled_) Update(count, done);
  }

  // Erases the line, if one was drawn.
  void Finish();

 private:
  void Update(std::uint64_t count, std::uint64_t done);

  bool enabled_;
  bool drawn_ = false;
  std::string command_;
  std::string noun_;
  std::uint64_t total_ = 0;
  std::uint64_t ticks_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

// "1,234,567"
std::string GroupedDigits(std::uint64_t value);

}  // namespace talvenor::cli
