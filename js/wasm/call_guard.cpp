// operator new and delete, replaced so that a CallGuard can find what its
// call allocated: each block carries a header linking it into a list while
// a guard is active (see call_guard.hpp).
#include "call_guard.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

struct alignas(16) Header {
  Header* previous;
  Header* next;
};

// Blocks allocated since the guard began and not yet freed; the list's own
// head is a sentinel.
Header guarded{&guarded, &guarded};
bool guarding = false;

void Unlink(Header* header) {
  if (header->next == nullptr) return;
  header->previous->next = header->next;
  header->next->previous = header->previous;
  header->previous = header->next = nullptr;
}

// A block of `size` bytes after its header, linked in while guarding.
void* Allocate(std::size_t size) noexcept {
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
  if (header == nullptr) return nullptr;
  header->previous = header->next = nullptr;
  if (guarding) {
    header->previous = &guarded;
    header->next = guarded.next;
    guarded.next->previous = header;
    guarded.next = header;
  }
  return header + 1;
}

void ForgetGuarded() {
  while (guarded.next != &guarded) Unlink(guarded.next);
}

}  // namespace

namespace talvenor::js {

CallGuard::CallGuard() {
  ForgetGuarded();
  guarding = true;
}

CallGuard::~CallGuard() {
  guarding = false;
  ForgetGuarded();
}

}  // namespace talvenor::js

// After a trap: frees what the guarded call left allocated.
extern "C" __attribute__((export_name("talvenor_release_guarded"))) void ReleaseGuarded() {
  guarding = false;
  while (guarded.next != &guarded) {
    Header* const header = guarded.next;
    Unlink(header);
    std::free(header);
    }
}

// Not inlined: at every allocation of the rules, that would add some 7 KB
// to the module for no gain.
__attribute__((noinline)) void* operator new(std::size_t size) {
  void* const block = Allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

__attribute__((noinline)) void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  Header* const header = static_cast<Header*>(block) - 1;
  Unlink(header);
  std::free(header);
}

void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { operator delete(block); }
