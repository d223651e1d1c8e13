#include "second_thread.hpp"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace talvenor::cli {

bool SecondThreadWanted() noexcept {
  static const bool wanted = [] {
    const char* threads = std::getenv("TALVENOR_THREADS");
    return threads == nullptr || std::strcmp(threads, "1") != 0;
  }();
  return wanted;
}

// The thread is started last, once the semaphores it waits on exist.
SecondThread::SecondThread() : thread_([this] { Loop(); }) {}

SecondThread::~SecondThread() {
  if (running_) finished_.acquire();
  stopping_ = true;
  started_.release();
  thread_.join();
}

void SecondThread::Start(std::function<void()> task) {
  task_ = std::move(task);
  failure_ = nullptr;
  running_ = true;
  // Release and acquire order the task and its results between threads.
  started_.release();
}

void SecondThread::Wait() {
  if (!running_) return;
  finished_.acquire();
  running_ = false;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SecondThread::Loop() {
  for (;;) {
    started_.acquire();
    if (stopping_) return;
    try {
      task_();
    } catch (...) {
      failure_ = std::current_exception();
    }
    finished_.release();
  }
}

}  // namespace talvenor::cli
