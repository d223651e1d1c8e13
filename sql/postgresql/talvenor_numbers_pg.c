/* The PostgreSQL side of the functions over the other numbers on the same
 * forms (統一編號, e-invoice numbers, 自然人憑證, mobile barcodes, donation
 * codes) and over masking. The rules are asked through
 * talvenor_numbers_bridge.h, as talvenor_pg.c asks through
 * talvenor_bridge.h. */
#include "talvenor_pg.h"

#include "funcapi.h"
#include "utils/builtins.h"
#include "miscadmin.h"

#include "talvenor_numbers_bridge.h"

PG_FUNCTION_INFO_V1(talvenor_ubn_valid);
PG_FUNCTION_INFO_V1(talvenor_ubn_check);
PG_FUNCTION_INFO_V1(talvenor_number_valid);
PG_FUNCTION_INFO_V1(talvenor_number_check);
PG_FUNCTION_INFO_V1(talvenor_number_normalise);
PG_FUNCTION_INFO_V1(talvenor_mask_id);
PG_FUNCTION_INFO_V1(talvenor_mask_text);
PG_FUNCTION_INFO_V1(talvenor_ubn_generate);

/* The type named by argument `argument`, or the rules' error naming every
 * type. */
static int
type_argument(FunctionCallInfo fcinfo, int argument, const char *function)
{
	TvName		name = utf8_of(PG_GETARG_TEXT_PP(argument));
	TvFailure	failure = {TV_OK, ""};
	int			type = 0;

	if (!tv_number_type(name.data, name.len, &type, &failure))
		report_batch_failure(&failure, function);
	return type;
}

static Datum
number_json(int type, TvName input, const char *function)
{
	TvText		json = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};

	if (!tv_number_json(type, input.data, input.len, &json, &failure))
		report_failure(&failure, function);
	return DirectFunctionCall1(jsonb_in, CStringGetDatum(server_copy(json)));
}

static bool
number_valid(int type, TvName input)
{
	TvNumberVerdict verdict;

	tv_number_verdict(type, input.data, input.len, &verdict);
	return verdict.valid;
}

Datum
talvenor_ubn_valid(PG_FUNCTION_ARGS)
{
	PG_RETURN_BOOL(number_valid(tv_ubn_type(), utf8_of(PG_GETARG_TEXT_PP(0))));
}

Datum
talvenor_ubn_check(PG_FUNCTION_ARGS)
{
	return number_json(tv_ubn_type(), utf8_of(PG_GETARG_TEXT_PP(0)), "talvenor_ubn_check");
}

Datum
talvenor_number_valid(PG_FUNCTION_ARGS)
{
	int			type = type_argument(fcinfo, 0, "talvenor_number_valid");

	PG_RETURN_BOOL(number_valid(type, utf8_of(PG_GETARG_TEXT_PP(1))));
}

Datum
talvenor_number_check(PG_FUNCTION_ARGS)
{
	int			type = type_argument(fcinfo, 0, "talvenor_number_check");

	return number_json(type, utf8_of(PG_GETARG_TEXT_PP(1)), "talvenor_number_check");
}

Datum
talvenor_number_normalise(PG_FUNCTION_ARGS)
{
	int			type = type_argument(fcinfo, 0, "talvenor_number_normalise");
	TvName		input = utf8_of(PG_GETARG_TEXT_PP(1));
	TvText		normalised = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};

	if (!tv_number_normalise(type, input.data, input.len, &normalised, &failure))
		report_failure(&failure, "talvenor_number_normalise");
	PG_RETURN_TEXT_P(cstring_to_text(server_copy(normalised)));
}

/* The keep argument ("HEAD,TAIL") when the call has one; data NULL leaves
 * the rules' default. */
static TvName
keep_argument(FunctionCallInfo fcinfo)
{
	TvName		none = {NULL, 0};

	return PG_NARGS() > 1 ? utf8_of(PG_GETARG_TEXT_PP(1)) : none;
}

/* A masked text from the bridge, or the error: a keep the rules refuse is
 * named in their words. */
static Datum
masked_text(bool ok, TvText masked, const TvFailure *failure, const char *function)
{
	if (!ok)
		report_batch_failure(failure, function);
	PG_RETURN_TEXT_P(cstring_to_text(server_copy(masked)));
}

Datum
talvenor_mask_id(PG_FUNCTION_ARGS)
{
	TvName		input = utf8_of(PG_GETARG_TEXT_PP(0));
	TvText		masked = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};
	bool		ok = tv_mask_value(input.data, input.len, keep_argument(fcinfo), &masked,
								   &failure);

	return masked_text(ok, masked, &failure, "talvenor_mask_id");
}

Datum
talvenor_mask_text(PG_FUNCTION_ARGS)
{
	TvName		input = utf8_of(PG_GETARG_TEXT_PP(0));
	bool		valid_only = PG_NARGS() > 2 && PG_GETARG_BOOL(2);
	TvText		masked = {NULL, 0};
	TvFailure	failure = {TV_OK, ""};
	bool		ok = tv_mask_text(input.data, input.len, keep_argument(fcinfo), valid_only,
								  &masked, &failure);

	return masked_text(ok, masked, &failure, "talvenor_mask_text");
}

/* talvenor_ubn_generate(count, seed, legacy_only): one number a call, so
 * that a LIMIT stops it at once. The generator lives in the call's
 * multi-call memory and needs no clean-up. */
Datum
talvenor_ubn_generate(PG_FUNCTION_ARGS)
{
	FuncCallContext *call;
	char		number[TV_UBN_LENGTH];

	if (SRF_IS_FIRSTCALL())
	{
		MemoryContext caller;
		TvFailure	failure = {TV_OK, ""};
		TvName		count = {NULL, 0};
		TvName		seed = {NULL, 0};
		uint64_t	parsed_count = 0;
		void	   *generator;

		call = SRF_FIRSTCALL_INIT();
		/* NULL count: no rows, like any function of NULL. */
		if (PG_ARGISNULL(0))
			SRF_RETURN_DONE(call);
		count.data = psprintf(INT64_FORMAT, PG_GETARG_INT64(0));
		count.len = strlen(count.data);
		if (!PG_ARGISNULL(1))
		{
			seed.data = DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(1)));
			seed.len = strlen(seed.data);
		}
		caller = MemoryContextSwitchTo(call->multi_call_memory_ctx);
		generator = palloc(tv_ubn_generator_size());
		MemoryContextSwitchTo(caller);
		if (!tv_ubn_generator_start(generator, count, seed,
									!PG_ARGISNULL(2) && PG_GETARG_BOOL(2),
									&parsed_count, &failure))
			report_batch_failure(&failure, "talvenor_ubn_generate");
		call->user_fctx = generator;
		call->max_calls = parsed_count;
	}
	call = SRF_PERCALL_SETUP();
	if (call->call_cntr >= call->max_calls)
		SRF_RETURN_DONE(call);
	CHECK_FOR_INTERRUPTS();
	tv_ubn_generator_next(call->user_fctx, number);
	SRF_RETURN_NEXT(call, PointerGetDatum(cstring_to_text_with_len(number, TV_UBN_LENGTH)));
}
