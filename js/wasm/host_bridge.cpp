// What the module would otherwise ask its host for, answered inside it, so
// that it needs no imports at all.
//
// Debian's libc++abi for wasm32-wasi is built without exceptions, and the
// module runs where nothing unwinds. The rules still throw on bad
// arguments, so a throw here keeps its message and stops the call with a
// trap; the JavaScript side sees the trap, restores the stack pointer and
// throws a RangeError with that message.
//
// The C library's standard error (written only by the C++ library just
// before it aborts) goes to the same message instead of a file descriptor.
#include "talvenor/batch_arguments.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include <wasi/api.h>

namespace {

// The message of the last throw. A fixed buffer: the throw happens inside
// a guarded call, whose allocations are freed after the trap.
constexpr std::size_t MessageRoom = 1024;
char thrownMessage[MessageRoom];
std::size_t messageSize = 0;
bool thrown = false;
// The object of the last throw, not yet freed.
void* thrownObject = nullptr;

// Adds to the message what fits, cut at a character's start so that it
// stays UTF-8.
void AppendMessage(const char* text, std::size_t size) {
  std::size_t room = MessageRoom - 1 - messageSize;
  if (size > room) {
    size = room;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  }
  std::memcpy(thrownMessage + messageSize, text, size);
  messageSize += size;
  thrownMessage[messageSize] = '\0';
}

// The standard exceptions the rules and the library throw, with their
// std::exception inside.
const std::exception* AsStandard(void* object, const std::type_info& type) {
  if (type == typeid(talvenor::BatchArgumentError))
    return static_cast<talvenor::BatchArgumentError*>(object);
  if (type == typeid(std::out_of_range))
    return static_cast<std::out_of_range*>(object);
  if (type == typeid(std::invalid_argument))
    return static_cast<std::invalid_argument*>(object);
  if (type == typeid(std::length_error))
    return static_cast<std::length_error*>(object);
  if (type == typeid(std::domain_error))
    return static_cast<std::domain_error*>(object);
  if (type == typeid(std::logic_error))
    return static_cast<std::logic_error*>(object);
  if (type == typeid(std::runtime_error))
    return static_cast<std::runtime_error*>(object);
  if (type == typeid(std::range_error))
    return static_cast<std::range_error*>(object);
  if (type == typeid(std::overflow_error))
    return static_cast<std::overflow_error*>(object);
  if (type == typeid(std::bad_alloc)) return static_cast<std::bad_alloc*>(object);
  return nullptr;
}

}  // namespace

extern "C" {

void* __cxa_allocate_exception(std::size_t size) noexcept {
  void* object = std::malloc(size);
  if (object == nullptr) __builtin_trap();
  return object;
}

void __cxa_free_exception(void* object) noexcept { std::free(object); }

// A destructor on WebAssembly returns `this`: called through a pointer of
// any other type, it traps.
[[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                              void* (*destroy)(void*)) {
  const std::exception* standard = AsStandard(object, *type);
  const char* const what = standard != nullptr ? standard->what() : "unknown error";
  messageSize = 0;
  AppendMessage(what, std::strlen(what));
  thrown = true;
  if (destroy != nullptr) destroy(object);
  // Freed by the next TakeThrown, once the trap is over. The empty asm
  // tells the optimiser that the stores above are read after the trap.
  thrownObject = object;
  asm volatile("" ::: "memory");
  __builtin_trap();
}

// Whether the last call ended in a throw (and forgets it), and its message.
__attribute__((export_name("talvenor_take_thrown"))) bool TakeThrown() {
  const bool was = thrown;
  thrown = false;
  std::free(thrownObject);
  thrownObject = nullptr;
  return was;
}

__attribute__((export_name("talvenor_thrown_message"))) const char*
ThrownMessage() {
  return thrownMessage;
}

// The three host calls that the C library's stdio links to, by the names
// under which the C library imports them (its __wasi_fd_write and the
// others call these). Pointers are 32-bit addresses in the module's
// memory.
std::int32_t __imported_wasi_snapshot_preview1_fd_write(std::int32_t,
                                                        std::int32_t vectors,
                                                        std::int32_t count,
                                                        std::int32_t written) {
  const auto* vector = reinterpret_cast<const __wasi_ciovec_t*>(vectors);
  __wasi_size_t total = 0;
  if (!thrown) messageSize = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    AppendMessage(reinterpret_cast<const char*>(vector[i].buf), vector[i].buf_len);
    total += vector[i].buf_len;
  }
  thrown = true;
  *reinterpret_cast<__wasi_size_t*>(written) = total;
  return __WASI_ERRNO_SUCCESS;
}

std::int32_t __imported_wasi_snapshot_preview1_fd_seek(std::int32_t,
                                                       std::int64_t,
                                                       std::int32_t,
                                                       std::int32_t) {
  return __WASI_ERRNO_SPIPE;
}

std::int32_t __imported_wasi_snapshot_preview1_fd_close(std::int32_t) {
  return __WASI_ERRNO_SUCCESS;
}

}  // extern "C"
