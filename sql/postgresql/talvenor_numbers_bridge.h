/* The rules for the other numbers on the same forms (統一編號, e-invoice
 * numbers, ...) and for masking, as the PostgreSQL module calls them: plain
 * C types only, every function noexcept, as in talvenor_bridge.h. */
#ifndef TALVENOR_NUMBERS_BRIDGE_H
#define TALVENOR_NUMBERS_BRIDGE_H

#include "talvenor_bridge.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A type of number by the name talvenor-cli --type takes ("id", "ubn",
 * "invoice", ...); false with TV_BAD_ARGUMENT and the rules' message,
 * which lists the names, for any other text. */
bool tv_number_type(const char* utf8, size_t len, int* type, TvFailure* failure) TV_NOEXCEPT;

/* The type of 統一編號. */
int tv_ubn_type(void) TV_NOEXCEPT;

/* The check of UTF-8 text (any bytes) as a number of `type`. */
typedef struct TvNumberVerdict {
  bool valid;
  TvName reason;
  int position; /* zero-based character position; -1: none */
  bool legacy;  /* 統一編號: passes the rule of before 2023 as well */
} TvNumberVerdict;

void tv_number_verdict(int type, const char* utf8, size_t len, TvNumberVerdict* out) TV_NOEXCEPT;

/* The JSON object of talvenor/number_report.hpp: input, type, valid,
 * reason, position, legacy. */
bool tv_number_json(int type, const char* utf8, size_t len, TvText* out,
                    TvFailure* failure) TV_NOEXCEPT;

/* The text tidied as suits the type (talvenor/number_types.hpp). */
bool tv_number_normalise(int type, const char* utf8, size_t len, TvText* out,
                         TvFailure* failure) TV_NOEXCEPT;

/* Masking. keep is "HEAD,TAIL" (data NULL: the rules' default); a keep the
 * rules refuse fails with TV_BAD_ARGUMENT and their message.
 * tv_mask_value: a value meant to be one number, masked whole.
 * tv_mask_text: the numbers found in a text (valid ones and near misses,
 * or with valid_only valid ones only). */
bool tv_mask_value(const char* utf8, size_t len, TvName keep, TvText* out,
                   TvFailure* failure) TV_NOEXCEPT;
bool tv_mask_text(const char* utf8, size_t len, TvName keep, bool valid_only, TvText* out,
                  TvFailure* failure) TV_NOEXCEPT;

/* Random valid 統一編號 from a seed. The generator lives in memory the
 * caller gives (tv_ubn_generator_size bytes, aligned for any type) and
 * needs no clean-up, so the server may simply free that memory. */
#define TV_UBN_LENGTH 8
size_t tv_ubn_generator_size(void) TV_NOEXCEPT;
/* count and seed are decimal text read by the rules' batch arguments
 * (seed data NULL: 0); false with TV_BAD_ARGUMENT for one they refuse. */
bool tv_ubn_generator_start(void* memory, TvName count, TvName seed, bool legacy_only,
                            uint64_t* parsed_count, TvFailure* failure) TV_NOEXCEPT;
void tv_ubn_generator_next(void* memory, char out[TV_UBN_LENGTH]) TV_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
