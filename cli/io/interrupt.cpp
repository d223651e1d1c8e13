#include "interrupt.hpp"

#include <csignal>
#include <initializer_list>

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
  // A signal ignored on entry (SIGINT for a job in the background of a
  // script) stays ignored, as the shell meant it.
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int StopSignal() noexcept { return received; }

void StopIfSignalled() {
  if (received != 0) throw Interrupted();
}

}  // namespace talvenor::cli
