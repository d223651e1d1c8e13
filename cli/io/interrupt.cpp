#include "interrupt.hpp"

#include <csignal>

namespace talvenor::cli {

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void NoteSignal(int signal) { received = signal; }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() noexcept { return received; }

void StopIfSignalled() {
  if (received != 0) throw Interrupted();
}

}  // namespace talvenor::cli
