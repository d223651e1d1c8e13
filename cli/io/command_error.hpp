// A usage or I/O error that ends a command with exit status 2; the message
// names the file (and line) it concerns.
#pragma once

#include <stdexcept>
#include <string>

namespace talvenor::cli {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard output cannot be written (a full disk, a closed pipe): the
// command stops at once, since nothing more it does can be seen.
class OutputError : public CommandError {
 public:
  using CommandError::CommandError;
};

// Exit statuses shared by every command.
inline constexpr int ExitAllGood = 0;   // all valid / nothing found
inline constexpr int ExitFindings = 1;  // something invalid / something found
inline constexpr int ExitError = 2;     // usage or I/O error

}  // namespace talvenor::cli
