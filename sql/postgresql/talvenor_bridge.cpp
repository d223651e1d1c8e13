// The C++ half of the PostgreSQL module: calls into the rules and turns
// every exception into a TvFailure, so nothing thrown here ever reaches the
// server's C frames.
#include "talvenor_bridge.h"

#include "bridge_text.hpp"

#include "talvenor/batch_arguments.hpp"
#include "talvenor/batch_rows.hpp"
#include "talvenor/id_batch.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_key.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/normalise.hpp"
#include "talvenor/places.hpp"

#include <cstdio>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <memory>
#include <vector>

namespace {

// Keeps the view's pointer and copies nothing, so the bytes must outlive the TvName. A view of a
// local buffer would dangle once the bridge function returns.
TvName NameOf(std::string_view name) noexcept {
  return TvName{name.data(), name.size()};
}

std::string_view ViewOf(TvName name) noexcept {
  return {name.data, name.len};
}

using talvenor::bridge::Fail;
using talvenor::bridge::Release;

// Runs `body` and reports any exception through *failure.
template <typename Body>
bool Guarded(TvFailure* failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    Fail(failure, TV_NO_MEMORY, "out of memory");
  } catch (const talvenor::BatchArgumentError& error) {
    Fail(failure, TV_BAD_ARGUMENT, error.what());
  } catch (const std::invalid_argument& error) {
    Fail(failure, TV_NO_NUMBER, error.what());
  } catch (const std::exception& error) {
    Fail(failure, TV_INTERNAL, error.what());
  } catch (...) {
    Fail(failure, TV_INTERNAL, "unknown exception");
  }
  return false;
}

}  // namespace

struct TvRows {
  explicit TvRows(const talvenor::BatchRequest& request) : rows(request) {}
  talvenor::BatchRows rows;
};

struct TvBatch {
  explicit TvBatch(talvenor::IDBatch opened) : batch(std::move(opened)) {}
  talvenor::IDBatch batch;
};

extern "C" {

bool tv_valid(const char* utf8, size_t len) noexcept {
  return talvenor::CheckID(std::string_view(utf8, len)).valid();
}

void tv_verdict(const char* utf8, size_t len, TvVerdict* out) noexcept {
  const talvenor::IDCheck check = talvenor::CheckID(std::string_view(utf8, len));
  out->valid = check.valid();
  out->reason = NameOf(talvenor::ReasonName(check.reason));
  // The optional position becomes a plain int for C, with -1 as "none", since 0 is a real
  // position: the first character.
  out->position = check.position ? static_cast<int>(*check.position) : -1;
  out->kind = check.kind ? NameOf(talvenor::KindName(*check.kind)) : TvName{nullptr, 0};
}

bool tv_info_json(const char* utf8, size_t len, TvText* out, TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    const std::string_view input(utf8, len);
    std::string json;
    talvenor::AppendJsonReport(json, input, talvenor::CheckID(input));
    // A failed malloc makes Release return false with TV_NO_MEMORY already set, and Guarded hands
    // both on as they are.
    return Release(json, out, failure);
  });
}

bool tv_mask(const char* utf8, size_t len, TvText* out, TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    return Release(talvenor::MaskID(std::string_view(utf8, len)), out, failure);
  });
}

bool tv_normalise(const char* utf8, size_t len, TvText* out, TvFailure* failure) noexcept {
  return Guarded(failure, [&] {
    return Release(talvenor::Normalise(std::string_view(utf8, len)), out, failure);
  });
}

// Clears the fields after freeing, so a second call on the same TvText does nothing, as free
// accepts null.
void tv_text_free(TvText* text) noexcept {
  std::free(text->data);
  text->data = nullptr;
  text->len = 0;
}

bool tv_key_of(const char* utf8, size_t len, int64_t* key) noexcept {
  const auto found = talvenor::IDKeyOf(std::string_view(utf8, len));
  // *key is written only when a key was found; on false it keeps whatever the caller had there.
  if (found) *key = static_cast<int64_t>(*found);
  return found.has_value();
}

// Writes exactly TV_ID_LENGTH bytes and no terminating zero, so the caller must carry the length
// along.
void tv_key_spell(int64_t key, char out[TV_ID_LENGTH]) noexcept {
  const auto id = talvenor::SpellIDKey(static_cast<talvenor::IDKey>(key));
  std::memcpy(out, id.data(), TV_ID_LENGTH);
}

// Spells the key back into text and checks that text, so the facts come from the same check that
// tv_verdict uses. The key must be one that tv_key_of gave.
void tv_key_facts(int64_t key, TvFacts* out) noexcept {
  const auto id = talvenor::SpellIDKey(static_cast<talvenor::IDKey>(key));
  const talvenor::IDCheck check =
      talvenor::CheckID(std::string_view(id.data(), id.size()));
  const int place = check.place.value_or(0);
  out->kind = NameOf(check.kind ? talvenor::KindName(*check.kind) : "");
  out->gender = NameOf(check.gender ? talvenor::GenderName(*check.gender) : "");
  // The letter is cut from RegionLetters and not from `id`, because `id` is a local that is gone
  // when the caller reads the name. A place of 2, for example, gives the one-character view at
  // index 2.
  out->letter = NameOf(talvenor::RegionLetters.substr(static_cast<size_t>(place), 1));
  out->place = NameOf(talvenor::PlaceNameAt(place));
  out->current_place = NameOf(talvenor::CurrentPlaceNameAt(place));
  // "None" is null data here, whereas a missing kind or gender above becomes an empty text with
  // non-null data.
  out->category = check.category ? NameOf(talvenor::CategoryName(*check.category))
                                 : TvName{nullptr, 0};
}

namespace {

// The arguments of a request, read by the rules' one parser.
talvenor::BatchArguments ArgumentsOf(const TvBatchRequest* request) {
  talvenor::BatchArguments arguments;
  arguments.Set(talvenor::CountArgument, ViewOf(request->count));
  // The optional arguments, null where left out.
  const std::pair<std::string_view, TvName> optional[] = {
      {talvenor::SeedArgument, request->seed},     {talvenor::KindArgument, request->kind},
      {talvenor::PlaceArgument, request->place},   {talvenor::GenderArgument, request->gender},
      {talvenor::CategoryArgument, request->category},
  };
  for (const auto& [name, value] : optional) {
    // The test is on the pointer, not the length: an empty but non-null text still goes to the
    // parser as a given value.
    if (value.data != nullptr) arguments.Set(name, ViewOf(value));
  }
  arguments.Set(talvenor::UniqueArgument, request->unique ? "true" : "false");
  return arguments;
}

}  // namespace

TvBatch* tv_batch_open(const TvBatchRequest* request, uint64_t* count,
                       TvFailure* failure) noexcept {
  TvBatch* opened = nullptr;
  // Guarded's result can be dropped because `opened` tells the same: it stays null if anything
  // throws before the new batch is assigned.
  Guarded(failure, [&] {
    const talvenor::BatchRequest batch = ArgumentsOf(request).Request();
    opened = new TvBatch(talvenor::OpenBatch(batch));
    *count = batch.count;
    return true;
  });
  return opened;
}

size_t tv_batch_fill(TvBatch* batch, char* out, size_t count, TvFailure* failure) noexcept {
  size_t filled = 0;
  const bool ok = Guarded(failure, [&] {
    for (; filled < count; ++filled) {
      const auto id = batch->batch.Next();
      // Numbers lie end to end without separators or zeros: with filled at 2, the third number
      // goes to bytes 20 to 29. `out` needs count * TV_ID_LENGTH bytes.
      std::memcpy(out + filled * TV_ID_LENGTH, id.data(), TV_ID_LENGTH);
    }
    return true;
  });
  // A failure part way reports 0, even though earlier numbers were written to `out` and taken from
  // the batch. A count of 0 also returns 0, with *failure untouched.
  return ok ? filled : 0;
}

void tv_batch_close(TvBatch* batch) noexcept {
  delete batch;
}

TvRows* tv_rows_open(const TvRowsRequest* request, TvFailure* failure) noexcept {
  TvRows* opened = nullptr;
  Guarded(failure, [&] {
    talvenor::BatchArguments arguments = ArgumentsOf(&request->batch);
    // Each further place is set under the same argument name, after the one in request->batch.
    // Null entries are skipped.
    for (size_t at = 0; at < request->place_count; ++at) {
      if (request->places[at].data != nullptr) {
        arguments.Set(talvenor::PlaceArgument, ViewOf(request->places[at]));
      }
    }
    if (request->invalid.data != nullptr) {
      arguments.Set(talvenor::InvalidArgument, ViewOf(request->invalid));
    }
    opened = new TvRows(arguments.Request());
    return true;
  });
  return opened;
}

bool tv_rows_next(TvRows* rows, TvRow* row, TvFailure* failure) noexcept {
  // Reset on every call, because false has two meanings: with TV_OK the rows are finished, with
  // any other status the call failed.
  failure->status = TV_OK;
  return Guarded(failure, [&] {
    const auto next = rows->rows.Next();
    if (!next) return false;
    // Borrowed, not copied: the caller must take its own copy of the text before asking for the
    // next row.
    row->text = NameOf(next->text);
    row->valid = next->valid();
    row->reason = NameOf(talvenor::ReasonName(next->reason));
    return true;
  });
}

void tv_rows_close(TvRows* rows) noexcept {
  delete rows;
}

bool tv_letter_keys(char letter, int64_t* first, int64_t* last) noexcept {
  const auto range = talvenor::IDKeyRangeOfLetter(letter);
  // Neither *first nor *last is written when the letter has no range.
  if (!range) return false;
  *first = static_cast<int64_t>(range->first);
  *last = static_cast<int64_t>(range->last);
  return true;
}

}  // extern "C"
