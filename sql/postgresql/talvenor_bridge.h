/* The rules as the PostgreSQL module calls them: plain C types only, every
 * function noexcept. The C side (talvenor_pg.c) talks to the server and may
 * raise errors, which longjmp; this side (talvenor_bridge.cpp) is C++ and
 * catches every exception before returning. Keeping them in separate files
 * means a server error can never unwind through a C++ frame. */
#ifndef TALVENOR_BRIDGE_H
#define TALVENOR_BRIDGE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define TV_NOEXCEPT noexcept
extern "C" {
#else
#define TV_NOEXCEPT
#endif

/* Text with static storage duration: names of reasons and kinds. */
typedef struct TvName {
  const char* data; /* NULL: no name */
  size_t len;
} TvName;

/* Text the bridge allocated with malloc; the caller frees it with
 * tv_text_free. */
typedef struct TvText {
  char* data;
  size_t len;
} TvText;

typedef enum TvStatus {
  TV_OK = 0,
  TV_BAD_ARGUMENT, /* a batch argument the rules refuse; see message */
  TV_NO_NUMBER,    /* the rules allow no number for these options */
  TV_NO_MEMORY,
  TV_INTERNAL
} TvStatus;

/* Room for an exception's message, copied out of the C++ side. */
#define TV_MESSAGE_SIZE 256

typedef struct TvFailure {
  TvStatus status;
  char message[TV_MESSAGE_SIZE];
} TvFailure;

/* One check of UTF-8 text (any bytes). */
typedef struct TvVerdict {
  bool valid;
  TvName reason;
  int position; /* zero-based character position; -1: none */
  TvName kind;  /* data NULL: none */
} TvVerdict;

bool tv_valid(const char* utf8, size_t len) TV_NOEXCEPT;
void tv_verdict(const char* utf8, size_t len, TvVerdict* out) TV_NOEXCEPT;

/* The JSON object of talvenor-cli's jsonl report, without "line". */
bool tv_info_json(const char* utf8, size_t len, TvText* out,
                  TvFailure* failure) TV_NOEXCEPT;
/* The masked form (A12****789). */
bool tv_mask(const char* utf8, size_t len, TvText* out, TvFailure* failure) TV_NOEXCEPT;
/* The text tidied as the rules' Normalise does it: spaces, hyphens and
 * invisible characters dropped, full-width forms to ASCII, a-z to A-Z. */
bool tv_normalise(const char* utf8, size_t len, TvText* out, TvFailure* failure) TV_NOEXCEPT;
void tv_text_free(TvText* text) TV_NOEXCEPT;

/* A valid number stored as a number (twid): its key, which keeps the
 * texts' byte order (talvenor/id_key.hpp). */
/* The key of a valid number of any kind (a-z count as A-Z); false for any
 * other text, whose verdict tv_verdict then gives. */
bool tv_key_of(const char* utf8, size_t len, int64_t* key) TV_NOEXCEPT;
/* The canonical ten characters of a key that tv_key_of gave. */
void tv_key_spell(int64_t key, char out[10]) TV_NOEXCEPT;

/* What a valid number says about its holder; names in UTF-8. */
typedef struct TvFacts {
  TvName kind;
  TvName gender;
  TvName letter;
  TvName place;         /* the window's name */
  TvName current_place; /* the current official name */
  TvName category;      /* data NULL: none (not a new-form resident number) */
} TvFacts;

/* The facts of a key that tv_key_of gave. */
void tv_key_facts(int64_t key, TvFacts* out) TV_NOEXCEPT;

/* A batch of generated numbers: each argument as UTF-8 text, read by the
 * rules' one parser for batch arguments (talvenor/batch_arguments.hpp), so
 * that the accepted values and the errors are those of every front end.
 * data NULL: the argument's default. */
typedef struct TvBatchRequest {
  TvName count;    /* decimal */
  TvName seed;     /* decimal, 0 to 2^64 - 1; default 0 */
  TvName kind;     /* default national */
  TvName place;    /* default every letter still issued */
  TvName gender;   /* default any */
  TvName category; /* default every category */
  bool unique;
} TvBatchRequest;

typedef struct TvBatch TvBatch;

/* Length of one generated number, in bytes. */
#define TV_ID_LENGTH 10

/* NULL on failure, with the reason in *failure; *count is the count
 * the request asks for. */
TvBatch* tv_batch_open(const TvBatchRequest* request, uint64_t* count,
                       TvFailure* failure) TV_NOEXCEPT;
/* Writes up to `count` numbers of TV_ID_LENGTH bytes each to `out`;
 * returns how many, or 0 with *failure set. */
size_t tv_batch_fill(TvBatch* batch, char* out, size_t count,
                     TvFailure* failure) TV_NOEXCEPT;
void tv_batch_close(TvBatch* batch) TV_NOEXCEPT;

/* Generated rows one at a time, as every front end writes them
 * (talvenor/batch_rows.hpp): with an invalid share, some rows are texts
 * made to fail on purpose, each with the reason a check gives. */
typedef struct TvRows TvRows;

typedef struct TvRowsRequest {
  TvBatchRequest batch;
  const TvName* places; /* more places, adding up with batch.place */
  size_t place_count;
  TvName invalid;       /* the invalid share ("0.1", "10%"); data NULL: none */
} TvRowsRequest;

typedef struct TvRow {
  TvName text;   /* valid until the next call */
  bool valid;
  TvName reason;
} TvRow;

TvRows* tv_rows_open(const TvRowsRequest* request, TvFailure* failure) TV_NOEXCEPT;
/* false once every row has been given, or on failure (status not TV_OK). */
bool tv_rows_next(TvRows* rows, TvRow* row, TvFailure* failure) TV_NOEXCEPT;
void tv_rows_close(TvRows* rows) TV_NOEXCEPT;

/* The valid number with the lowest and the highest key whose first letter
 * is `letter` (A-Z); false for any other letter. */
bool tv_letter_keys(char letter, int64_t* first, int64_t* last) TV_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
