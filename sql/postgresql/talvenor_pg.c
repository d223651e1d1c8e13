/* The PostgreSQL side of the talvenor extension: argument handling, server
 * memory and errors. Every rule is asked through talvenor_bridge.h, whose
 * functions return before anything here can raise an error, so an error's
 * longjmp never crosses a C++ frame. */
#include "postgres.h"

#include "catalog/pg_type.h"
#include "fmgr.h"
#include "funcapi.h"
#include "libpq/pqformat.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/lsyscache.h"
#include "utils/tuplestore.h"

#include "talvenor_pg.h"

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(talvenor_valid);
PG_FUNCTION_INFO_V1(talvenor_reason);
PG_FUNCTION_INFO_V1(talvenor_kind);
PG_FUNCTION_INFO_V1(talvenor_info);
PG_FUNCTION_INFO_V1(talvenor_mask);
PG_FUNCTION_INFO_V1(talvenor_normalise);
PG_FUNCTION_INFO_V1(talvenor_check_id);
PG_FUNCTION_INFO_V1(talvenor_generate);
PG_FUNCTION_INFO_V1(talvenor_generate_text);
PG_FUNCTION_INFO_V1(talvenor_generate_twid);
PG_FUNCTION_INFO_V1(twid_in);
PG_FUNCTION_INFO_V1(twid_out);
PG_FUNCTION_INFO_V1(twid_recv);
PG_FUNCTION_INFO_V1(twid_send);
PG_FUNCTION_INFO_V1(twid_from_text);
PG_FUNCTION_INFO_V1(twid_to_text);
PG_FUNCTION_INFO_V1(twid_kind);
PG_FUNCTION_INFO_V1(twid_gender);
PG_FUNCTION_INFO_V1(twid_letter);
PG_FUNCTION_INFO_V1(twid_place);
PG_FUNCTION_INFO_V1(twid_current_place);
PG_FUNCTION_INFO_V1(twid_category);
PG_FUNCTION_INFO_V1(twid_info);
PG_FUNCTION_INFO_V1(talvenor_generate_rows);
PG_FUNCTION_INFO_V1(twid_valid);
PG_FUNCTION_INFO_V1(twid_reason);
PG_FUNCTION_INFO_V1(twid_mask);
PG_FUNCTION_INFO_V1(talvenor_twid);
PG_FUNCTION_INFO_V1(twid_lowest);
PG_FUNCTION_INFO_V1(twid_highest);

/* Numbers asked from the rules at a time while generating; between
 * chunks the query can be cancelled. */
#define GENERATE_CHUNK 1024

/* Bytes in the database's encoding as UTF-8, which is what the rules read.
 * In UTF8 and SQL_ASCII databases these are the bytes themselves. */
static TvName
utf8_of_bytes(const char *data, int len)
{
	int			encoding = GetDatabaseEncoding();
	TvName		name;

	if (encoding != PG_UTF8 && encoding != PG_SQL_ASCII)
	{
		char	   *converted = pg_server_to_any(data, len, PG_UTF8);

		if (converted != data)
		{
			data = converted;
			len = (int) strlen(converted);
		}
	}
	name.data = data;
	name.len = (size_t) len;
	return name;
}

/* A text argument's bytes as UTF-8. */
TvName
utf8_of(text *value)
{
	return utf8_of_bytes(VARDATA_ANY(value), VARSIZE_ANY_EXHDR(value));
}

static text *rules_name_text(TvName name);

/* Raises the server error for a failure the bridge reported. */
void
report_failure(const TvFailure *failure, const char *function)
{
	switch (failure->status)
	{
		case TV_NO_MEMORY:
			ereport(ERROR,
					(errcode(ERRCODE_OUT_OF_MEMORY),
					 errmsg("out of memory in %s", function)));
			break;
		case TV_NO_NUMBER:
			ereport(ERROR,
					(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
					 errmsg("%s: no number fits these arguments", function),
					 errdetail("%s", failure->message)));
			break;
		default:
			ereport(ERROR,
					(errcode(ERRCODE_INTERNAL_ERROR),
					 errmsg("%s failed: %s", function, failure->message)));
	}
}

/* Text made from UTF-8 bytes the bridge allocated, in the database's
 * encoding (in SQL_ASCII, the bytes as they are: they may hold the input's
 * own bytes); the bridge's bytes are freed also when the copy fails. */
char *
server_copy(TvText bytes)
{
	char	   *volatile copy = NULL;

	PG_TRY();
	{
		char	   *converted = bytes.data;

		if (GetDatabaseEncoding() != PG_SQL_ASCII)
			converted = pg_any_to_server(bytes.data, (int) bytes.len, PG_UTF8);
		copy = converted == bytes.data ? pnstrdup(bytes.data, bytes.len) : converted;
	}
	PG_CATCH();
	{
		tv_text_free(&bytes);
		PG_RE_THROW();
	}
	PG_END_TRY();
	tv_text_free(&bytes);
	return copy;
}

Datum
talvenor_valid(PG_FUNCTION_ARGS)
{
	TvName		id = utf8_of(PG_GETARG_TEXT_PP(0));

	PG_RETURN_BOOL(tv_valid(id.data, id.len));
}

Datum
talvenor_reason(PG_FUNCTION_ARGS)
{
	TvName		id = utf8_of(PG_GETARG_TEXT_PP(0));
	TvVerdict	verdict;

	tv_verdict(id.data, id.len, &verdict);
	PG_RETURN_TEXT_P(cstring_to_text_with_len(verdict.reason.data, (int) verdict.reason.len));
}

Datum
talvenor_kind(PG_FUNCTION_ARGS)
{
	TvName		id = utf8_of(PG_GETARG_TEXT_PP(0));
	TvVerdict	verdict;

	tv_verdict(id.data, id.len, &verdict);
	if (verdict.kind.data == NULL)
		PG_RETURN_NULL();
	PG_RETURN_TEXT_P(cstring_to_text_with_len(verdict.kind.data, (int) verdict.kind.len));
}

Datum
talvenor_info(PG_FUNCTION_ARGS)
{
	TvName		id = utf8_of(PG_GETARG_TEXT_PP(0));
	TvText		json = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};

	if (!tv_info_json(id.data, id.len, &json, &failure))
		report_failure(&failure, "talvenor_info");
	return DirectFunctionCall1(jsonb_in, CStringGetDatum(server_copy(json)));
}

Datum
talvenor_mask(PG_FUNCTION_ARGS)
{
	TvName		id = utf8_of(PG_GETARG_TEXT_PP(0));
	TvText		masked = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};

	if (!tv_mask(id.data, id.len, &masked, &failure))
		report_failure(&failure, "talvenor_mask");
	PG_RETURN_TEXT_P(cstring_to_text(server_copy(masked)));
}

Datum
talvenor_normalise(PG_FUNCTION_ARGS)
{
	TvName		input = utf8_of(PG_GETARG_TEXT_PP(0));
	TvText		normalised = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};

	if (!tv_normalise(input.data, input.len, &normalised, &failure))
		report_failure(&failure, "talvenor_normalise");
	PG_RETURN_TEXT_P(cstring_to_text(server_copy(normalised)));
}

/* What a reason means, for the error of talvenor_check_id. */
static const char *
reason_detail(const TvVerdict *verdict)
{
	const char *reason = verdict->reason.data;
	size_t		len = verdict->reason.len;

#define IS_REASON(name) (len == sizeof(name) - 1 && memcmp(reason, name, len) == 0)
	if (IS_REASON("empty"))
		return "The text is empty.";
	if (IS_REASON("wrong-length"))
		return "A number has exactly 10 characters.";
	if (IS_REASON("bad-letter"))
		return "The first character must be a letter A-Z.";
	if (IS_REASON("bad-form"))
		return "After the letter come a digit or a letter A-D, then eight digits.";
	if (IS_REASON("impossible-second"))
		return "No kind of number has this second character.";
	if (IS_REASON("bad-checksum"))
		return "The check digit does not match the other nine characters.";
#undef IS_REASON
	return "The text is not a valid number.";
}

/* true for a valid number (NULL for NULL); otherwise an error naming the
 * reason and the position, so that the domain talvenor_id says why a value
 * is refused. */
Datum
talvenor_check_id(PG_FUNCTION_ARGS)
{
	TvName		id = utf8_of(PG_GETARG_TEXT_PP(0));
	TvVerdict	verdict;

	tv_verdict(id.data, id.len, &verdict);
	if (verdict.valid)
		PG_RETURN_BOOL(true);
	if (verdict.position >= 0)
		ereport(ERROR,
				(errcode(ERRCODE_CHECK_VIOLATION),
				 errmsg("invalid identification number: %.*s at position %d",
						(int) verdict.reason.len, verdict.reason.data, verdict.position),
				 errdetail("%s Positions count from 0.", reason_detail(&verdict))));
	ereport(ERROR,
			(errcode(ERRCODE_CHECK_VIOLATION),
			 errmsg("invalid identification number: %.*s",
					(int) verdict.reason.len, verdict.reason.data),
			 errdetail("%s", reason_detail(&verdict))));
	PG_RETURN_NULL();			/* not reached */
}

/* An optional text argument as UTF-8; data NULL when the argument is
 * NULL. */
TvName
optional_utf8(FunctionCallInfo fcinfo, int argument)
{
	TvName		none = {NULL, 0};

	return PG_ARGISNULL(argument) ? none : utf8_of(PG_GETARG_TEXT_PP(argument));
}

/* Raises the error for arguments the bridge refused to open a batch for:
 * the rules' own wording, which names the argument and what would do. */
void
report_batch_failure(const TvFailure *failure, const char *function)
{
	if (failure->status != TV_BAD_ARGUMENT)
		report_failure(failure, function);
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
			 errmsg("%s: %s", function,
					pg_any_to_server(failure->message, (int) strlen(failure->message), PG_UTF8))));
}

/* talvenor_generate(count, seed, kind, place, gender, unique, category):
 * count numbers in one materialized set, as text or (as_twid) as twid keys. The
 * rules' batch lives only during this call and is closed also when an
 * error or a cancel ends it. */
static Datum
generate_numbers(FunctionCallInfo fcinfo, bool as_twid, bool numeric_seed)
{
	ReturnSetInfo *rsinfo = (ReturnSetInfo *) fcinfo->resultinfo;
	TvBatchRequest request;
	TvFailure	failure = {TV_OK, ""};
	TvBatch    *batch;
	Tuplestorestate *store;
	TupleDesc	desc;
	MemoryContext caller;
	const char *function = as_twid ? "talvenor_generate_twid" : "talvenor_generate";
	char		count_text[32];
	uint64_t	count;

	if (rsinfo == NULL || !IsA(rsinfo, ReturnSetInfo) ||
		(rsinfo->allowedModes & SFRM_Materialize) == 0)
		ereport(ERROR,
				(errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
				 errmsg("talvenor_generate must be called where a set of rows is allowed")));

	caller = MemoryContextSwitchTo(rsinfo->econtext->ecxt_per_query_memory);
	desc = CreateTemplateTupleDesc(1);
	TupleDescInitEntry(desc, (AttrNumber) 1, "id",
					   as_twid ? get_func_rettype(fcinfo->flinfo->fn_oid) : TEXTOID, -1, 0);
	store = tuplestore_begin_heap((rsinfo->allowedModes & SFRM_Materialize_Random) != 0,
								  false, work_mem);
	MemoryContextSwitchTo(caller);
	rsinfo->returnMode = SFRM_Materialize;
	rsinfo->setResult = store;
	rsinfo->setDesc = desc;

	/* NULL count: no rows, like any function of NULL. */
	if (PG_ARGISNULL(0))
		return (Datum) 0;
	snprintf(count_text, sizeof count_text, INT64_FORMAT, PG_GETARG_INT64(0));
	request.count.data = count_text;
	request.count.len = strlen(count_text);
	request.seed.data = NULL;
	request.seed.len = 0;
	if (!PG_ARGISNULL(1))
	{
		request.seed.data = numeric_seed
			? DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(1)))
			: psprintf(INT64_FORMAT, PG_GETARG_INT64(1));
		request.seed.len = strlen(request.seed.data);
	}
	request.kind = optional_utf8(fcinfo, 2);
	request.place = optional_utf8(fcinfo, 3);
	request.gender = optional_utf8(fcinfo, 4);
	request.unique = PG_ARGISNULL(5) ? false : PG_GETARG_BOOL(5);
	request.category.data = NULL;
	request.category.len = 0;
	if (PG_NARGS() > 6)
		request.category = optional_utf8(fcinfo, 6);

	batch = tv_batch_open(&request, &count, &failure);
	if (batch == NULL)
		report_batch_failure(&failure, function);

	PG_TRY();
	{
		char		ids[GENERATE_CHUNK * TV_ID_LENGTH];
		union
		{
			struct varlena header;
			char		bytes[VARHDRSZ + TV_ID_LENGTH];
		}			id;
		Datum		values[1];
		bool		nulls[1] = {false};
		uint64		left = count;

		SET_VARSIZE(&id.header, VARHDRSZ + TV_ID_LENGTH);
		values[0] = PointerGetDatum(&id.header);
		while (left > 0)
		{
			size_t		wanted = left < GENERATE_CHUNK ? (size_t) left : GENERATE_CHUNK;
			size_t		filled;

			CHECK_FOR_INTERRUPTS();
			filled = tv_batch_fill(batch, ids, wanted, &failure);
			if (filled == 0)
				report_failure(&failure, function);
			for (size_t i = 0; i < filled; ++i)
			{
				if (as_twid)
				{
					int64		key;

					if (!tv_key_of(ids + i * TV_ID_LENGTH, TV_ID_LENGTH, &key))
						elog(ERROR, "talvenor_generate_twid: generated an invalid number");
					values[0] = Int64GetDatum(key);
				}
				else
					memcpy(VARDATA(&id.header), ids + i * TV_ID_LENGTH, TV_ID_LENGTH);
				tuplestore_putvalues(store, desc, values, nulls);
			}
			left -= filled;
		}
	}
	PG_CATCH();
	{
		tv_batch_close(batch);
		PG_RE_THROW();
	}
	PG_END_TRY();
	tv_batch_close(batch);
	return (Datum) 0;
}

/* --- Generation one row per call ----------------------------------------- */

/* The rows' state lives in the call's multi-call memory; the rules' rows
 * are closed when that memory goes: at the end of the rows, when a LIMIT
 * or a cancel stops the query early, or when an error ends it. */
typedef struct GenerateState
{
	TvRows	   *rows;
	bool		as_twid;
	MemoryContextCallback closer;
} GenerateState;

static void
close_rows(void *arg)
{
	GenerateState *state = (GenerateState *) arg;

	tv_rows_close(state->rows);
	state->rows = NULL;
}

/* talvenor_generate_rows(count, seed, kind, place, places, gender, unique,
 * category, invalid): the rows of talvenor_generate, given one per call, so
 * that a query that stops early (LIMIT) never makes the rest. Returns
 * (id, valid, reason), or twid keys when declared to return twid. */
Datum
talvenor_generate_rows(PG_FUNCTION_ARGS)
{
	FuncCallContext *funcctx;
	GenerateState *state;
	TvFailure	failure = {TV_OK, ""};
	TvRow		row;

	if (SRF_IS_FIRSTCALL())
	{
		MemoryContext caller;
		TvRowsRequest request;
		TupleDesc	desc;
		char		count_text[32];

		funcctx = SRF_FIRSTCALL_INIT();
		caller = MemoryContextSwitchTo(funcctx->multi_call_memory_ctx);
		state = palloc0(sizeof(GenerateState));
		funcctx->user_fctx = state;
		state->as_twid = get_func_rettype(fcinfo->flinfo->fn_oid) != RECORDOID;
		if (!state->as_twid)
		{
			if (get_call_result_type(fcinfo, NULL, &desc) != TYPEFUNC_COMPOSITE)
				elog(ERROR, "talvenor_generate_rows: no row type");
			funcctx->tuple_desc = BlessTupleDesc(desc);
		}
		/* NULL count: no rows, like any function of NULL. */
		if (PG_ARGISNULL(0))
		{
			MemoryContextSwitchTo(caller);
			SRF_RETURN_DONE(funcctx);
		}
		memset(&request, 0, sizeof request);
		snprintf(count_text, sizeof count_text, INT64_FORMAT, PG_GETARG_INT64(0));
		request.batch.count.data = count_text;
		request.batch.count.len = strlen(count_text);
		if (!PG_ARGISNULL(1))
		{
			request.batch.seed.data =
				DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(1)));
			request.batch.seed.len = strlen(request.batch.seed.data);
		}
		request.batch.kind = optional_utf8(fcinfo, 2);
		request.batch.place = optional_utf8(fcinfo, 3);
		if (!PG_ARGISNULL(4))
		{
			Datum	   *elements;
			bool	   *element_nulls;
			int			count;
			TvName	   *places;

			deconstruct_array(PG_GETARG_ARRAYTYPE_P(4), TEXTOID, -1, false,
							  TYPALIGN_INT, &elements, &element_nulls, &count);
			places = palloc0(sizeof(TvName) * (count > 0 ? count : 1));
			for (int i = 0; i < count; ++i)
				if (!element_nulls[i])
					places[i] = utf8_of(DatumGetTextPP(elements[i]));
			request.places = places;
			request.place_count = (size_t) count;
		}
		request.batch.gender = optional_utf8(fcinfo, 5);
		request.batch.unique = PG_ARGISNULL(6) ? false : PG_GETARG_BOOL(6);
		request.batch.category = optional_utf8(fcinfo, 7);
		request.invalid = optional_utf8(fcinfo, 8);

		state->rows = tv_rows_open(&request, &failure);
		if (state->rows == NULL)
			report_batch_failure(&failure, "talvenor_generate");
		state->closer.func = close_rows;
		state->closer.arg = state;
		MemoryContextRegisterResetCallback(funcctx->multi_call_memory_ctx, &state->closer);
		MemoryContextSwitchTo(caller);
	}

	funcctx = SRF_PERCALL_SETUP();
	state = (GenerateState *) funcctx->user_fctx;
	CHECK_FOR_INTERRUPTS();
	if (state->rows == NULL || !tv_rows_next(state->rows, &row, &failure))
	{
		if (failure.status != TV_OK)
			report_failure(&failure, "talvenor_generate");
		SRF_RETURN_DONE(funcctx);
	}
	if (state->as_twid)
	{
		int64		key;

		if (!row.valid || !tv_key_of(row.text.data, row.text.len, &key))
			elog(ERROR, "talvenor_generate_twid: generated an invalid number");
		SRF_RETURN_NEXT(funcctx, Int64GetDatum(key));
	}
	else
	{
		Datum		values[3];
		bool		nulls[3] = {false, false, false};

		/* An invalid row may hold any character the rules spoil with: its
		 * text is made in the database's encoding as the rules' names are. */
		values[0] = PointerGetDatum(rules_name_text(row.text));
		values[1] = BoolGetDatum(row.valid);
		values[2] = PointerGetDatum(rules_name_text(row.reason));
		SRF_RETURN_NEXT(funcctx, HeapTupleGetDatum(heap_form_tuple(funcctx->tuple_desc,
																	values, nulls)));
	}
}

/* talvenor_generate as version 1.1 declares it, for a database not yet
 * updated: a bigint seed, no category. */
Datum
talvenor_generate(PG_FUNCTION_ARGS)
{
	return generate_numbers(fcinfo, false, false);
}

/* Version 1.2 on: a numeric seed and a category. */
Datum
talvenor_generate_text(PG_FUNCTION_ARGS)
{
	return generate_numbers(fcinfo, false, true);
}

Datum
talvenor_generate_twid(PG_FUNCTION_ARGS)
{
	return generate_numbers(fcinfo, true, true);
}

/* --- twid: a valid number stored as its order-keeping key --------------- */

/* The key of `data` (len bytes in the database's encoding), or the error
 * for input that is not a valid number, quoting it and naming the reason
 * and the position as the domain does. */
static int64
twid_parse(const char *data, int len)
{
	TvName		id = utf8_of_bytes(data, len);
	TvVerdict	verdict;
	int64		key;
	char	   *shown;

	if (tv_key_of(id.data, id.len, &key))
		return key;

	tv_verdict(id.data, id.len, &verdict);
	shown = pnstrdup(data, len);
	if (verdict.position >= 0)
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_TEXT_REPRESENTATION),
				 errmsg("invalid input syntax for type %s: \"%s\": %.*s at position %d",
						"twid", shown, (int) verdict.reason.len, verdict.reason.data,
						verdict.position),
				 errdetail("%s Positions count from 0.", reason_detail(&verdict))));
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_TEXT_REPRESENTATION),
			 errmsg("invalid input syntax for type %s: \"%s\": %.*s",
					"twid", shown, (int) verdict.reason.len, verdict.reason.data),
			 errdetail("%s", reason_detail(&verdict))));
	return 0;					/* not reached */
}

Datum
twid_in(PG_FUNCTION_ARGS)
{
	const char *input = PG_GETARG_CSTRING(0);

	PG_RETURN_INT64(twid_parse(input, (int) strlen(input)));
}

Datum
twid_out(PG_FUNCTION_ARGS)
{
	char	   *id = palloc(TV_ID_LENGTH + 1);

	tv_key_spell(PG_GETARG_INT64(0), id);
	id[TV_ID_LENGTH] = '\0';
	PG_RETURN_CSTRING(id);
}

/* The binary form is the ten characters, as text's is; what comes in is
 * checked as the text input is. */
Datum
twid_recv(PG_FUNCTION_ARGS)
{
	StringInfo	buf = (StringInfo) PG_GETARG_POINTER(0);
	int			len = buf->len - buf->cursor;
	char	   *input = pq_getmsgtext(buf, len, &len);

	PG_RETURN_INT64(twid_parse(input, len));
}

Datum
twid_send(PG_FUNCTION_ARGS)
{
	StringInfoData buf;
	char		id[TV_ID_LENGTH];

	tv_key_spell(PG_GETARG_INT64(0), id);
	pq_begintypsend(&buf);
	pq_sendtext(&buf, id, TV_ID_LENGTH);
	PG_RETURN_BYTEA_P(pq_endtypsend(&buf));
}

Datum
twid_from_text(PG_FUNCTION_ARGS)
{
	text	   *input = PG_GETARG_TEXT_PP(0);

	PG_RETURN_INT64(twid_parse(VARDATA_ANY(input), VARSIZE_ANY_EXHDR(input)));
}

Datum
twid_to_text(PG_FUNCTION_ARGS)
{
	char		id[TV_ID_LENGTH];

	tv_key_spell(PG_GETARG_INT64(0), id);
	PG_RETURN_TEXT_P(cstring_to_text_with_len(id, TV_ID_LENGTH));
}

/* A name from the rules (UTF-8, static) as text in the database's
 * encoding. */
static text *
rules_name_text(TvName name)
{
	char	   *converted = (char *) name.data;

	if (GetDatabaseEncoding() != PG_SQL_ASCII)
		converted = pg_any_to_server(name.data, (int) name.len, PG_UTF8);
	if (converted == name.data)
		return cstring_to_text_with_len(name.data, (int) name.len);
	return cstring_to_text(converted);
}

static TvFacts
twid_facts(FunctionCallInfo fcinfo)
{
	TvFacts		facts;

	tv_key_facts(PG_GETARG_INT64(0), &facts);
	return facts;
}

Datum
twid_kind(PG_FUNCTION_ARGS)
{
	PG_RETURN_TEXT_P(rules_name_text(twid_facts(fcinfo).kind));
}

Datum
twid_gender(PG_FUNCTION_ARGS)
{
	PG_RETURN_TEXT_P(rules_name_text(twid_facts(fcinfo).gender));
}

Datum
twid_letter(PG_FUNCTION_ARGS)
{
	PG_RETURN_TEXT_P(rules_name_text(twid_facts(fcinfo).letter));
}

Datum
twid_place(PG_FUNCTION_ARGS)
{
	PG_RETURN_TEXT_P(rules_name_text(twid_facts(fcinfo).place));
}

Datum
twid_current_place(PG_FUNCTION_ARGS)
{
	PG_RETURN_TEXT_P(rules_name_text(twid_facts(fcinfo).current_place));
}

Datum
twid_category(PG_FUNCTION_ARGS)
{
	TvFacts		facts = twid_facts(fcinfo);

	if (facts.category.data == NULL)
		PG_RETURN_NULL();
	PG_RETURN_TEXT_P(rules_name_text(facts.category));
}

Datum
twid_info(PG_FUNCTION_ARGS)
{
	char		id[TV_ID_LENGTH];
	TvText		json = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};

	tv_key_spell(PG_GETARG_INT64(0), id);
	if (!tv_info_json(id, TV_ID_LENGTH, &json, &failure))
		report_failure(&failure, "talvenor_info");
	return DirectFunctionCall1(jsonb_in, CStringGetDatum(server_copy(json)));
}

/* A twid is a valid number: the text functions' answers for one. */
Datum
twid_valid(PG_FUNCTION_ARGS)
{
	PG_RETURN_BOOL(true);
}

Datum
twid_reason(PG_FUNCTION_ARGS)
{
	char		id[TV_ID_LENGTH];
	TvVerdict	verdict;

	tv_key_spell(PG_GETARG_INT64(0), id);
	tv_verdict(id, TV_ID_LENGTH, &verdict);
	PG_RETURN_TEXT_P(rules_name_text(verdict.reason));
}

Datum
twid_mask(PG_FUNCTION_ARGS)
{
	char		id[TV_ID_LENGTH];
	TvText		masked = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};

	tv_key_spell(PG_GETARG_INT64(0), id);
	if (!tv_mask(id, TV_ID_LENGTH, &masked, &failure))
		report_failure(&failure, "talvenor_mask");
	PG_RETURN_TEXT_P(cstring_to_text(server_copy(masked)));
}

/* The twid of a text that is a valid number; NULL for any other text, so
 * that comparing a twid with such a text is unknown, as with NULL. */
Datum
talvenor_twid(PG_FUNCTION_ARGS)
{
	TvName		id = utf8_of(PG_GETARG_TEXT_PP(0));
	int64		key;

	if (!tv_key_of(id.data, id.len, &key))
		PG_RETURN_NULL();
	PG_RETURN_INT64(key);
}

/* The lowest or highest twid of a letter, for ranges and partition
 * bounds. */
static Datum
letter_key(FunctionCallInfo fcinfo, bool highest)
{
	text	   *letter = PG_GETARG_TEXT_PP(0);
	int64		first,
				last;

	if (VARSIZE_ANY_EXHDR(letter) != 1 || !tv_letter_keys(*VARDATA_ANY(letter), &first, &last))
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("%s: the letter must be one of A-Z, not \"%s\"",
						highest ? "twid_highest" : "twid_lowest", text_to_cstring(letter))));
	PG_RETURN_INT64(highest ? last : first);
}

Datum
twid_lowest(PG_FUNCTION_ARGS)
{
	return letter_key(fcinfo, false);
}

Datum
twid_highest(PG_FUNCTION_ARGS)
{
	return letter_key(fcinfo, true);
}
