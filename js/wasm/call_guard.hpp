// A call into the module that may end in a throw of the rules ends in a
// trap, and nothing unwinds: whatever its frames had allocated would stay
// allocated for good. Allocations made while a CallGuard lives are
// remembered; when the guard ends they become ordinary ones, and when the
// call traps instead, talvenor_recover frees them. So a guarded region works
// on locals only, and moves its result into the module's globals after the
// guard has ended.
#pragma once

namespace talvenor::js {

class CallGuard {
 public:
  CallGuard();
  ~CallGuard();
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;
};

}  // namespace talvenor::js
