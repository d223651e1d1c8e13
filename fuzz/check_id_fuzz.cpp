// Holds CheckID against a plain, character-by-character reading of the
// rules and against the window's WindowVerdictOf on every input, and checks that
// CheckID never allocates.
#include "talvenor/id_check.hpp"
#include "talvenor/window_verdict.hpp"
#include "talvenor/places.hpp"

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

// The rules for ten ASCII characters, one test after the other.
talvenor::IDReason ExpectedReason(const std::string& upper,
                                  std::optional<int>& position) {
  using talvenor::IDReason;
  if (!(upper[0] >= 'A' && upper[0] <= 'Z')) {
    position = 0;
    return IDReason::BadLetter;
  }
  if (!IsDigit(upper[1]) && !(upper[1] >= 'A' && upper[1] <= 'D')) {
    position = 1;
    return IDReason::BadForm;
  }
  for (int i = 2; i < 10; ++i) {
    if (!IsDigit(upper[i])) {
      position = i;
      return IDReason::BadForm;
    }
  }
  const std::string_view known = "1289ABCD";
  if (known.find(upper[1]) == std::string_view::npos) {
    position = 1;
    return IDReason::ImpossibleSecond;
  }
  const int code = 10 + static_cast<int>(
                            talvenor::RegionLetters.find(upper[0]));
  const int second = IsDigit(upper[1]) ? upper[1] - '0' : upper[1] - 'A';
  int sum = code / 10 + code % 10 * 9 + second * 8;
  for (int i = 2; i <= 8; ++i) sum += (upper[i] - '0') * (9 - i);
  sum += upper[9] - '0';
  if (sum % 10 != 0) {
    position = 9;
    return IDReason::BadChecksum;
  }
  return IDReason::Ok;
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

  if (asciiTen) {
    std::optional<int> position;
    const IDReason expected = ExpectedReason(upper, position);
    Require(reason == expected, "the reason the plain reading gives");
    Require(check.position == position, "the position it gives");
  }

  // Against the window's verification, wherever both say the same thing.
  const talvenor::WindowVerdict window = talvenor::WindowVerdictOf(input);
  if (asciiTen) {
    const bool windowForm = talvenor::IsValidIDFormat(upper);
    const bool windowSum = talvenor::IsValidIDChecksum(upper);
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
