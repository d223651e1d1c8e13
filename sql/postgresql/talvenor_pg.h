/* What the module's C files share (defined in talvenor_pg.c): arguments as
 * UTF-8, text from the bridge into server memory, and the errors for
 * failures the bridge reports. Hidden: they are not the server's to call. */
#ifndef TALVENOR_PG_H
#define TALVENOR_PG_H

#include "postgres.h"

#include "fmgr.h"

#include "talvenor_bridge.h"

#define TV_PG_INTERNAL __attribute__((visibility("hidden")))

/* A text argument's bytes as UTF-8. */
TV_PG_INTERNAL TvName utf8_of(text *value);
/* An optional text argument as UTF-8; data NULL when it is NULL. */
TV_PG_INTERNAL TvName optional_utf8(FunctionCallInfo fcinfo, int argument);
/* Text the bridge allocated, copied into server memory in the database's
 * encoding; the bridge's bytes are freed. */
TV_PG_INTERNAL char *server_copy(TvText bytes);
/* The server error for a failure the bridge reported. */
TV_PG_INTERNAL void report_failure(const TvFailure *failure, const char *function);
/* The same, with an argument the rules refused named in the rules' words. */
TV_PG_INTERNAL void report_batch_failure(const TvFailure *failure, const char *function);

#endif
