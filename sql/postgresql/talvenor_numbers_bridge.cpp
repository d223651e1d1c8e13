// The C++ half of the module's functions over the other numbers and
// masking: calls into the rules and turns every exception into a
// TvFailure.
#include "talvenor_numbers_bridge.h"

#include "bridge_text.hpp"

#include "talvenor/batch_arguments.hpp"
#include "talvenor/business_number.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/number_report.hpp"
#include "talvenor/number_types.hpp"
#include "talvenor/text_scan.hpp"

#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

using talvenor::bridge::Fail;
using talvenor::bridge::Release;

// The server frees the generator's memory without running a destructor.
static_assert(std::is_trivially_destructible_v<talvenor::BusinessNumberGenerator>);

std::string_view ViewOf(const char* utf8, size_t len) noexcept { return {utf8, len}; }

// The cast checks nothing, so `type` must be a value that tv_number_type or tv_ubn_type returned.
talvenor::NumberType TypeOf(int type) noexcept { return static_cast<talvenor::NumberType>(type); }

// Runs `body`; an argument the rules refuse is TV_BAD_ARGUMENT with their
// message.
template <typename Body>
bool Guarded(TvFailure* failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    Fail(failure, TV_NO_MEMORY, "out of memory");
  } catch (const std::invalid_argument& error) {
    Fail(failure, TV_BAD_ARGUMENT, error.what());
  } catch (const std::exception& error) {
    Fail(failure, TV_INTERNAL, error.what());
  } catch (...) {
    Fail(failure, TV_INTERNAL, "unknown exception");
  }
  return false;
}

// Null data means no keep was given and yields the default MaskKeep; an empty non-null text is
// still parsed. Parsing may throw, so call this only inside a Guarded body.
talvenor::MaskKeep KeepOf(TvName keep) {
  return keep.data == nullptr ? talvenor::MaskKeep{}
                              : talvenor::ParseMaskKeep(ViewOf(keep.data, keep.len));
}

}  // namespace

extern "C" {

bool tv_number_type(const char* utf8, size_t len, int* type, TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    *type = static_cast<int>(talvenor::ParseNumberType(ViewOf(utf8, len)));
    return true;
  });
}

int tv_ubn_type(void) noexcept { return static_cast<int>(talvenor::NumberType::BusinessNumber); }

// Takes no TvFailure: a text that does not pass is an ordinary result, told by valid, reason and
// position.
void tv_number_verdict(int type, const char* utf8, size_t len, TvNumberVerdict* out) noexcept {
  const talvenor::NumberCheck check = talvenor::CheckNumber(TypeOf(type), ViewOf(utf8, len));
  const std::string_view reason = talvenor::ReasonName(check.reason);
  out->valid = check.valid();
  out->reason = TvName{reason.data(), reason.size()};
  // Position 0 is the first character, so "none" has to be -1.
  out->position = check.position ? static_cast<int>(*check.position) : -1;
  out->legacy = check.legacy;
}

bool tv_number_json(int type, const char* utf8, size_t len, TvText* out,
                    TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    const std::string_view input = ViewOf(utf8, len);
    std::string json;
    talvenor::AppendNumberJsonReport(json, TypeOf(type), input,
                                     talvenor::CheckNumber(TypeOf(type), input));
    return Release(json, out, failure);
  });
}

bool tv_number_normalise(int type, const char* utf8, size_t len, TvText* out,
                         TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    return Release(talvenor::NormaliseNumber(TypeOf(type), ViewOf(utf8, len)), out, failure);
  });
}

bool tv_mask_value(const char* utf8, size_t len, TvName keep, TvText* out,
                   TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    // The keep is parsed before any masking, so a refused one fails without allocating a result,
    // and *out stays as the caller set it.
    const talvenor::MaskKeep parsed = KeepOf(keep);
    return Release(talvenor::MaskID(ViewOf(utf8, len), parsed.head, parsed.tail), out, failure);
  });
}

bool tv_mask_text(const char* utf8, size_t len, TvName keep, bool valid_only, TvText* out,
                  TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    talvenor::TextScanOptions options;
    options.maskValidOnly = valid_only;
    return Release(talvenor::MaskIDsInText(ViewOf(utf8, len), KeepOf(keep), options), out,
                   failure);
  });
}

// C sees the generator only as raw memory, so it must ask for the size here before allocating.
size_t tv_ubn_generator_size(void) noexcept { return sizeof(talvenor::BusinessNumberGenerator); }

bool tv_ubn_generator_start(void* memory, TvName count, TvName seed, bool legacy_only,
                            uint64_t* parsed_count, TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    *parsed_count = talvenor::ParseCountArgument(ViewOf(count.data, count.len));
    // A seed left out counts as 0, so it starts the same generator as the text "0". *parsed_count
    // is already written by now and may hold a value even if the seed is then refused.
    const std::uint64_t parsedSeed =
        seed.data == nullptr ? 0 : talvenor::ParseSeedArgument(ViewOf(seed.data, seed.len));
    // Constructed in the caller's memory, and last, once both arguments have parsed. After a false
    // return no generator exists there, so tv_ubn_generator_next must not be called on it. The
    // memory is never owned or freed here.
    new (memory) talvenor::BusinessNumberGenerator(parsedSeed, legacy_only);
    return true;
  });
}

// Advances the generator in place and knows nothing of the count: the caller stops after
// *parsed_count numbers, as talvenor_ubn_generate does through max_calls.
void tv_ubn_generator_next(void* memory, char out[TV_UBN_LENGTH]) noexcept {
  const auto number = static_cast<talvenor::BusinessNumberGenerator*>(memory)->Next();
  // Eight bytes without a terminating zero, which is why the server side builds its text with an
  // explicit length.
  std::memcpy(out, number.data(), TV_UBN_LENGTH);
}

}  // extern "C"
