// SIGINT and SIGTERM end a command between records: the handler only
// notes the signal; reading notices it (a blocked read returns early),
// and the command stops with the rows written so far whole.
#pragma once

#include <exception>

namespace talvenor::cli {

// Thrown where a signal is noticed; main writes the whole rows pending and
// exits 128 + the signal's number.
class Interrupted : public std::exception {
 public:
  const char* what() const noexcept override { return "interrupted"; }
};

// Installs the handlers (without SA_RESTART, so that a read waiting on a
// pipe or terminal returns).
void CatchStopSignals();
// The signal received, or 0.
int StopSignal() noexcept;
// Throws Interrupted once a signal has been received.
void StopIfSignalled();

}  // namespace talvenor::cli
