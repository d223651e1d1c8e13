// Any bytes into each batch argument's parser: a value in range or a
// BatchArgumentError whose message is valid UTF-8, and nothing else; whole
// numbers are taken exactly when they are digits that fit in 64 bits. Then
// rows of a batch made from the bytes, whose every label is what CheckID
// says of the row's text.
#include "talvenor/batch_arguments.hpp"
#include "talvenor/batch_rows.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/places.hpp"
#include "well_formed_utf8.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Whether `text` is 1 to 20 digits whose value fits in 64 bits, worked out
// digit by digit in 128 bits.
bool FitsWholeNumber(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  unsigned __int128 sum = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    sum = sum * 10 + static_cast<unsigned>(c - '0');
    if (sum > UINT64_MAX) return false;
  }
  value = static_cast<std::uint64_t>(sum);
  return true;
}

void CheckWholeNumber(std::uint64_t (*parse)(std::string_view), std::string_view text) {
  std::uint64_t expected = 0;
  const bool fits = FitsWholeNumber(text, expected);
  try {
    const std::uint64_t value = parse(text);
    Require(fits && value == expected, "a whole number taken exactly when it fits");
  } catch (const talvenor::BatchArgumentError&) {
    Require(!fits, "a whole number that fits is taken");
    throw;
  }
}

void Parse(unsigned which, std::string_view text) {
  using namespace talvenor;
  switch (which % 8) {
    case 0:
      CheckWholeNumber(ParseCountArgument, text);
      break;
    case 1:
      CheckWholeNumber(ParseSeedArgument, text);
      break;
    case 2:
      ParseKindArgument(text);
      break;
    case 3: {
      const IDKind kind = static_cast<IDKind>(which / 8 % 3);
      const auto places = ParsePlaceArgument(text, kind);
      Require(!places.empty(), "a place argument names a place");
      for (const int place : places) {
        Require(place >= 0 && place < RegionCount, "a place in the table");
        Require(text.size() == 1 || IsLetterIssuedFor(place, kind),
                "a name gives only issued letters");
      }
      break;
    }
    case 4:
      ParseGenderArgument(text);
      break;
    case 5:
      ParseCategoryArgument(text);
      break;
    case 6:
      ParseUniqueArgument(text);
      break;
    case 7: {
      const double share = ParseInvalidArgument(text);
      Require(share >= 0 && share <= 1, "a share from 0 to 1");
      break;
    }
  }
}

// A small batch from the bytes: every row's label is the check of its text.
void CheckRows(const std::uint8_t* data, std::size_t size) {
  using namespace talvenor;
  if (size < 5 + sizeof(std::uint64_t)) return;
  BatchRequest request;
  request.count = 1 + data[0] % 64;
  request.options.kind = static_cast<IDKind>(data[1] % 3);
  request.options.unique = (data[2] & 1) != 0;
  if (data[2] & 2) request.options.gender = static_cast<Gender>((data[2] >> 2) & 1);
  if (request.options.kind != IDKind::National && (data[2] & 8)) {
    request.options.category = static_cast<ResidentCategory>((data[2] >> 4) & 3);
  }
  if (data[3] < RegionCount) request.options.places = {data[3]};
  request.invalidShare = data[4] / 255.0;
  std::memcpy(&request.options.seed, data + 5, sizeof request.options.seed);
  BatchRows rows(request);
  while (const auto row = rows.Next()) {
    const IDCheck check = CheckID(row->text);
    Require(check.reason == row->reason, "a row's label is the check of its text");
    if (check.valid()) Require(check.kind == request.options.kind, "a valid row of the kind");
  }
  Require(rows.given() == request.count, "as many rows as asked");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    Parse(data[0], text);
  } catch (const talvenor::BatchArgumentError& error) {
    Require(talvenor::testing::IsUtf8ByTable(error.what()), "an error message is valid UTF-8");
    Require(std::string(error.what()) == error.argument() + ": " + error.problem(),
            "what() is the argument and the problem");
  }
  // Making a batch costs far more than parsing: one input in eight.
  if (data[0] >= 0xE0) CheckRows(data + 1, size - 1);
  return 0;
}
