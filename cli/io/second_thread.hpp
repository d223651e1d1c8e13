// A second thread that takes one task at a time while the caller works on
// another: bulk work split in two halves runs on both cores, and the caller
// keeps the output in order by waiting before it writes the second half.
#pragma once

#include <exception>
#include <functional>
#include <semaphore>
#include <thread>

namespace talvenor::cli {

// False when TALVENOR_THREADS=1: bulk work then stays on the calling
// thread, so that scripts/bench-cli can time one thread against two.
bool SecondThreadWanted() noexcept;

class SecondThread {
 public:
  SecondThread();
  ~SecondThread();
  SecondThread(const SecondThread&) = delete;
  SecondThread& operator=(const SecondThread&) = delete;

  // Starts `task` on the second thread. Call Wait() before the next Start.
  void Start(std::function<void()> task);
  // Waits until the task has run; rethrows what it threw.
  void Wait();

 private:
  void Loop();

  std::function<void()> task_;
  std::exception_ptr failure_;
  bool stopping_ = false;
  bool running_ = false;
  std::binary_semaphore started_{0};
  std::binary_semaphore finished_{0};
  std::thread thread_;
};

}  // namespace talvenor::cli
