/*
 * Turns a running count into one terminal line that is redrawn in place with a carriage return.
 * Tick and TickBlock lead to Update, which decides by the clock whether to draw and remembers in
 * drawn_ that something is on the screen; Finish erases it on that evidence.
 */
#include "progress.hpp"

#include <cstdio>
#include <unistd.h>

namespace talvenor::cli {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// "0:07", "12:34", "1:02:03"
std::string Clocked(double seconds) {
  // Rounds to the nearest second before splitting, so 59.6 becomes 60 and shows as "1:00", never
  // "0:60".
  const auto total = static_cast<std::uint64_t>(seconds + 0.5);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(total / 3600),
                  static_cast<unsigned long long>(total / 60 % 60),
                  static_cast<unsigned long long>(total % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu",
                  static_cast<unsigned long long>(total / 60),
                  static_cast<unsigned long long>(total % 60));
  }
  return text;
}

// "950/s", "12.3k/s", "4.56M/s"
std::string Rate(double perSecond) {
  char text[32];
  if (perSecond >= 1e6) {
    std::snprintf(text, sizeof text, "%.2fM/s", perSecond / 1e6);
  } else if (perSecond >= 1e3) {
    std::snprintf(text, sizeof text, "%.1fk/s", perSecond / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f/s", perSecond);
  }
  return text;
}

}  // namespace

std::string GroupedDigits(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so a comma put in does not shift the places still to come: "1234567"
  // gets one at 4, then at 1. The index is signed because short numbers take it below zero.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return digits;
}

Progress::Progress(std::string_view command, std::string_view noun)
    : enabled_(::isatty(STDERR_FILENO) == 1),
      command_(command),
      noun_(noun),
      start_(Clock::now()),
      lastDrawn_(start_) {}

Progress::~Progress() { Finish(); }

void Progress::Update(std::uint64_t count, std::uint64_t done) {
  const auto now = Clock::now();
  const double elapsed = Seconds(now - start_).count();
  // Draws at most about five times a second, and nothing in the first second; that also keeps the
  // divisor of the rate away from zero.
  if (elapsed < 1.0 || Seconds(now - lastDrawn_).count() < 0.2) return;
  lastDrawn_ = now;
  std::string line = "\r" + command_ + ": " + GroupedDigits(count) + " " +
                     noun_ + ", " + Rate(static_cast<double>(count) / elapsed);
  // The bound on done keeps the unsigned subtraction from wrapping. With 25 of 100 done after 10
  // seconds, 10 * 75 / 25 gives "0:30 left".
  if (total_ > 0 && done > 0 && done <= total_) {
    const double left = elapsed * static_cast<double>(total_ - done) /
                        static_cast<double>(done);
    line += ", " + Clocked(left) + " left";
  } else {
    line += ", " + Clocked(elapsed) + " so far";
  }
  line += "\x1b[K";  // erase what a longer earlier line left
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::Finish() {
  // A second call, such as the destructor's after an explicit Finish, prints nothing.
  if (!drawn_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace talvenor::cli
