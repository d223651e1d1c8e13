// Holds CheckID to PlainCheckID, the rules as they read, and to the
// window's verdict on every input, and checks that CheckID never allocates.
#include "talvenor/check_digit.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/internal/plain_check.hpp"
#include "talvenor/places.hpp"
#include "talvenor/window_verdict.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Unicode characters, the slow way: a byte that starts no well-formed
// sequence counts as one.
std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto b = [&](std::size_t k) {
      return static_cast<unsigned char>(text[i + k]);
    };
    const auto cont = [&](std::size_t k) {
      return i + k < text.size() && (b(k) & 0xC0) == 0x80;
    };
    const unsigned char lead = b(0);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF && cont(1)) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && cont(1) && cont(2) &&
               !(lead == 0xE0 && b(1) < 0xA0) &&
               !(lead == 0xED && b(1) > 0x9F)) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4 && cont(1) && cont(2) &&
               cont(3) && !(lead == 0xF0 && b(1) < 0x90) &&
               !(lead == 0xF4 && b(1) > 0x8F)) {
      length = 4;
    }
    i += length;
  }
  return count;
}


}  // namespace

// The sanitizers' allocator calls this on every allocation, operator new
// included. The counter is per thread: libFuzzer's own threads may allocate
// while CheckID runs.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t),
    void (*free_hook)(const volatile void*)) __attribute__((weak));
}

namespace {

thread_local std::size_t threadAllocations = 0;

void CountAllocation(const volatile void*, std::size_t) { ++threadAllocations; }
void IgnoreFree(const volatile void*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (__sanitizer_install_malloc_and_free_hooks == nullptr ||
      __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) ==
          0) {
    std::fprintf(stderr,
                 "check_id_fuzz: build with a sanitizer (scripts/fuzz does) so "
                 "that allocations can be counted\n");
    std::abort();
  }
  // The count must see an allocation, or its silence would prove nothing.
  const std::size_t before = threadAllocations;
  delete new volatile int(1);
  Require(threadAllocations == before + 1, "the allocation hook counts");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using talvenor::IDKind;
  using talvenor::IDReason;
  using talvenor::WindowOutcome;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::size_t before = threadAllocations;
  const talvenor::IDCheck check = talvenor::CheckID(input);
  Require(threadAllocations == before, "CheckID allocates nothing");

  // What the result holds, whatever the input.
  const IDReason reason = check.reason;
  Require((reason == IDReason::Empty) == (size == 0), "Empty exactly for none");
  Require((reason == IDReason::WrongLength) ==
              (size > 0 && CountCharacters(input) != 10),
          "WrongLength exactly when there are not ten characters");
  const bool hasPosition =
      reason == IDReason::BadLetter || reason == IDReason::BadForm ||
      reason == IDReason::ImpossibleSecond || reason == IDReason::BadChecksum;
  Require(check.position.has_value() == hasPosition,
          "a position exactly for a bad character or check digit");
  if (check.position) Require(*check.position < 10, "position inside ten");
  Require(check.kind.has_value() ==
              (reason == IDReason::Ok || reason == IDReason::BadChecksum),
          "a kind once the form holds and the second character names one");
  Require(check.gender.has_value() == check.kind.has_value(),
          "a gender with every kind");
  Require(check.category.has_value() == (check.kind == IDKind::Resident),
          "a category exactly for new-form resident numbers");
  Require(check.place.has_value() ==
              (reason != IDReason::Empty && reason != IDReason::WrongLength &&
               reason != IDReason::BadLetter),
          "a place once the length holds and the first is a letter");
  Require(check.has(talvenor::NoteVoidFrom2031) ==
              (check.kind == IDKind::ResidentOld),
          "old-form numbers, and only they, are void from 2031");
  if (check.has(talvenor::NoteRetiredLetter)) {
    const char letter = check.letter();
    Require(check.kind == IDKind::Resident &&
                (letter == 'L' || letter == 'R' || letter == 'S' ||
                 letter == 'Y'),
            "the retired-letter note only for L, R, S, Y on new-form numbers");
  }

  bool asciiTen = size == 10;
  for (const char c : input) asciiTen = asciiTen && (c & 0x80) == 0;
  std::string upper(input);
  for (char& c : upper) c = Upper(c);

  const talvenor::IDCheck plain = talvenor::PlainCheckID(input);
  Require(reason == plain.reason, "the reason the plain rules give");
  Require(check.position == plain.position, "the position they give");
  Require(check.kind == plain.kind && check.gender == plain.gender &&
              check.category == plain.category,
          "the kind, gender and category they give");
  Require(check.place == plain.place && check.notes == plain.notes,
          "the place and notes they give");

  // Against the window's verification, wherever both say the same thing.
  const talvenor::WindowVerdict window = talvenor::WindowVerdictOf(input);
  if (asciiTen) {
    // The window's form is a capital and nine digits, its sum the plain
    // check digit's.
    bool windowForm = upper[0] >= 'A' && upper[0] <= 'Z';
    for (std::size_t at = 1; at < 10; ++at) windowForm = windowForm && IsDigit(upper[at]);
    const auto checkDigit = talvenor::CheckDigit(std::string_view(upper).substr(0, 9));
    const bool windowSum = checkDigit && *checkDigit == upper[9] - '0';
    const bool digitSecond = IsDigit(upper[1]);
    // The same form where the second character is a digit ...
    Require(windowForm == (digitSecond && reason != IDReason::BadLetter &&
                           reason != IDReason::BadForm),
            "the same form as the window's test");
    // ... and then the same checksum.
    if (windowForm && reason != IDReason::ImpossibleSecond) {
      Require(windowSum == (reason == IDReason::Ok),
              "the same checksum as the window's test");
    }
    Require((window.outcome == WindowOutcome::Valid) == (windowForm && windowSum),
            "Valid in the window exactly for its form and a true check digit");
    switch (window.outcome) {
      case WindowOutcome::Valid:
        Require(reason == IDReason::Ok || reason == IDReason::ImpossibleSecond,
                "Valid in the window: valid here or a second digit no kind "
                "uses");
        break;
      case WindowOutcome::BadChecksum:
        Require(reason == IDReason::BadChecksum ||
                    reason == IDReason::ImpossibleSecond,
                "BadChecksum in the window: the same here, or a second "
                "digit no kind uses");
        break;
      case WindowOutcome::BadFormat:
        Require(reason == IDReason::BadLetter || reason == IDReason::BadForm ||
                    check.kind == IDKind::ResidentOld,
                "BadFormat in the window: a bad form here, or the old form");
        break;
      default:
        Require(false, "ten ASCII characters are never Empty or WrongLength");
    }
  }
  if (reason == IDReason::Ok && check.kind != IDKind::ResidentOld) {
    Require(window.outcome == WindowOutcome::Valid,
            "a valid number with a second digit is valid in the window");
  }
  if (window.outcome == WindowOutcome::Valid) {
    Require(asciiTen, "the window's valid numbers are ten ASCII characters");
  }
  return 0;
}
