-- talvenor 1.3: twid as a built-in type is used (min and max, comparisons
-- with text, every talvenor_* check, a letter's range), generation one row
-- at a time with every option of the other front ends, costs that tell
-- the planner which functions are dear, the other numbers on the same
-- forms, and masking's two acts.

\echo Use "ALTER EXTENSION talvenor UPDATE TO '1.3'" to load this file. \quit

-- min and max: int8's functions on the key, which keeps the numbers' order.
CREATE FUNCTION twid_smaller(twid, twid) RETURNS twid
  AS 'int8smaller' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION twid_larger(twid, twid) RETURNS twid
  AS 'int8larger' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE AGGREGATE min(twid) (
  SFUNC = twid_smaller, STYPE = twid, COMBINEFUNC = twid_smaller,
  SORTOP = <, PARALLEL = SAFE);
CREATE AGGREGATE max(twid) (
  SFUNC = twid_larger, STYPE = twid, COMBINEFUNC = twid_larger,
  SORTOP = >, PARALLEL = SAFE);

-- The twid of a text that is a valid number, NULL for any other text.
CREATE FUNCTION talvenor_twid(text) RETURNS twid
  AS 'MODULE_PATHNAME', 'talvenor_twid'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 2;
COMMENT ON FUNCTION talvenor_twid(text) IS
  'The twid of a valid number (a-z as A-Z); NULL for any other text';

-- twid against text: the text read as a twid, so that twid_col = text_col
-- and joins need no cast. A text that is no valid number compares as
-- unknown (NULL), as NULL does. The functions are plain SQL so that the
-- planner puts their body in the query: twid_col = talvenor_twid(text_col)
-- is then a comparison of twids, which a hash or merge join and a twid
-- index serve.
CREATE FUNCTION twid_eq_text(twid, text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT $1 = talvenor_twid($2)';
CREATE FUNCTION twid_ne_text(twid, text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT $1 <> talvenor_twid($2)';
CREATE FUNCTION twid_lt_text(twid, text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT $1 < talvenor_twid($2)';
CREATE FUNCTION twid_le_text(twid, text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT $1 <= talvenor_twid($2)';
CREATE FUNCTION twid_gt_text(twid, text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT $1 > talvenor_twid($2)';
CREATE FUNCTION twid_ge_text(twid, text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT $1 >= talvenor_twid($2)';
CREATE FUNCTION text_eq_twid(text, twid) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT talvenor_twid($1) = $2';
CREATE FUNCTION text_ne_twid(text, twid) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT talvenor_twid($1) <> $2';
CREATE FUNCTION text_lt_twid(text, twid) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT talvenor_twid($1) < $2';
CREATE FUNCTION text_le_twid(text, twid) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT talvenor_twid($1) <= $2';
CREATE FUNCTION text_gt_twid(text, twid) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT talvenor_twid($1) > $2';
CREATE FUNCTION text_ge_twid(text, twid) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE COST 3 AS 'SELECT talvenor_twid($1) >= $2';

CREATE OPERATOR = (LEFTARG = twid, RIGHTARG = text, FUNCTION = twid_eq_text,
  COMMUTATOR = =, NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel);
CREATE OPERATOR <> (LEFTARG = twid, RIGHTARG = text, FUNCTION = twid_ne_text,
  COMMUTATOR = <>, NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel);
CREATE OPERATOR < (LEFTARG = twid, RIGHTARG = text, FUNCTION = twid_lt_text,
  COMMUTATOR = >, NEGATOR = >=, RESTRICT = scalarltsel, JOIN = scalarltjoinsel);
CREATE OPERATOR <= (LEFTARG = twid, RIGHTARG = text, FUNCTION = twid_le_text,
  COMMUTATOR = >=, NEGATOR = >, RESTRICT = scalarlesel, JOIN = scalarlejoinsel);
CREATE OPERATOR > (LEFTARG = twid, RIGHTARG = text, FUNCTION = twid_gt_text,
  COMMUTATOR = <, NEGATOR = <=, RESTRICT = scalargtsel, JOIN = scalargtjoinsel);
CREATE OPERATOR >= (LEFTARG = twid, RIGHTARG = text, FUNCTION = twid_ge_text,
  COMMUTATOR = <=, NEGATOR = <, RESTRICT = scalargesel, JOIN = scalargejoinsel);
CREATE OPERATOR = (LEFTARG = text, RIGHTARG = twid, FUNCTION = text_eq_twid,
  COMMUTATOR = =, NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel);
CREATE OPERATOR <> (LEFTARG = text, RIGHTARG = twid, FUNCTION = text_ne_twid,
  COMMUTATOR = <>, NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel);
CREATE OPERATOR < (LEFTARG = text, RIGHTARG = twid, FUNCTION = text_lt_twid,
  COMMUTATOR = >, NEGATOR = >=, RESTRICT = scalarltsel, JOIN = scalarltjoinsel);
CREATE OPERATOR <= (LEFTARG = text, RIGHTARG = twid, FUNCTION = text_le_twid,
  COMMUTATOR = >=, NEGATOR = >, RESTRICT = scalarlesel, JOIN = scalarlejoinsel);
CREATE OPERATOR > (LEFTARG = text, RIGHTARG = twid, FUNCTION = text_gt_twid,
  COMMUTATOR = <, NEGATOR = <=, RESTRICT = scalargtsel, JOIN = scalargtjoinsel);
CREATE OPERATOR >= (LEFTARG = text, RIGHTARG = twid, FUNCTION = text_ge_twid,
  COMMUTATOR = <=, NEGATOR = <, RESTRICT = scalargesel, JOIN = scalargejoinsel);

-- The text checks over a twid column, with the text functions' answers.
CREATE FUNCTION talvenor_valid(twid) RETURNS boolean
  AS 'MODULE_PATHNAME', 'twid_valid'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_valid(twid) IS 'true: a twid is a valid number';
CREATE FUNCTION talvenor_reason(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_reason'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 3;
COMMENT ON FUNCTION talvenor_reason(twid) IS 'ok: a twid is a valid number';
CREATE FUNCTION talvenor_mask(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_mask'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 5;
COMMENT ON FUNCTION talvenor_mask(twid) IS 'talvenor_mask of the number''s text';

-- Every number of a letter as one range of twids: twid_lowest('A') and
-- twid_highest('A') for BETWEEN, [twid_lowest('A'), twid_lowest('B')) for a
-- range partition.
CREATE FUNCTION twid_lowest(letter text) RETURNS twid
  AS 'MODULE_PATHNAME', 'twid_lowest'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION twid_lowest(text) IS 'The lowest valid number of a letter A-Z';
CREATE FUNCTION twid_highest(letter text) RETURNS twid
  AS 'MODULE_PATHNAME', 'twid_highest'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION twid_highest(text) IS 'The highest valid number of a letter A-Z';

-- Costs, in units of a built-in function such as length() (1), from
-- scripts/bench-sql's time a row over the corpus (talvenor_info about 7 us,
-- 140 times length(); talvenor_mask and talvenor_normalise about 5 times;
-- talvenor_kind and talvenor_reason 2 to 3 times; talvenor_valid no more
-- than length()): so that the planner runs a cheap filter before a dear one.
ALTER FUNCTION talvenor_info(text) COST 150;
ALTER FUNCTION talvenor_info(twid) COST 150;
ALTER FUNCTION talvenor_mask(text) COST 5;
ALTER FUNCTION talvenor_normalise(text) COST 5;
ALTER FUNCTION talvenor_reason(text) COST 2;
ALTER FUNCTION talvenor_kind(text) COST 3;
ALTER FUNCTION talvenor_check_id(text) COST 2;
ALTER FUNCTION twid(text) COST 2;
ALTER FUNCTION talvenor_kind(twid) COST 3;
ALTER FUNCTION talvenor_gender(twid) COST 3;
ALTER FUNCTION talvenor_letter(twid) COST 3;
ALTER FUNCTION talvenor_place(twid) COST 3;
ALTER FUNCTION talvenor_current_place(twid) COST 3;
ALTER FUNCTION talvenor_category(twid) COST 3;

-- Generation one row per call: a query that stops early (LIMIT, EXISTS)
-- makes only the rows it reads, whatever the count. The rows are those of
-- every front end (talvenor/batch_rows.hpp): with an invalid share ('10%'
-- or '0.1'), some rows are texts made to fail on purpose, with the reason a
-- check gives; `places` adds more places to `place` (a letter or a name
-- each), as a place given again does on the command line.
CREATE FUNCTION talvenor_generate_rows(
    count bigint, seed numeric, kind text, place text, places text[],
    gender text, "unique" boolean, category text, invalid text,
    OUT id text, OUT valid boolean, OUT reason text)
  RETURNS SETOF record
  AS 'MODULE_PATHNAME', 'talvenor_generate_rows'
  LANGUAGE C IMMUTABLE CALLED ON NULL INPUT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION talvenor_generate_rows(bigint, numeric, text, text, text[], text, boolean, text, text) IS
  'The rows of talvenor_generate, one per call; call talvenor_generate';
CREATE FUNCTION talvenor_generate_twid_rows(
    count bigint, seed numeric, kind text, place text, places text[],
    gender text, "unique" boolean, category text, invalid text)
  RETURNS SETOF twid
  AS 'MODULE_PATHNAME', 'talvenor_generate_rows'
  LANGUAGE C IMMUTABLE CALLED ON NULL INPUT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION talvenor_generate_twid_rows(bigint, numeric, text, text, text[], text, boolean, text, text) IS
  'The numbers of talvenor_generate_twid, one per call; call talvenor_generate_twid';

-- talvenor_generate and talvenor_generate_twid call them from the select
-- list of a subquery: PostgreSQL stores the whole result of a function in
-- FROM before the first row, but streams one in a select list, and puts
-- the body of these SQL functions into the calling query. The columns are
-- those of SQLite's talvenor_generate: id, valid, reason. (A view that
-- calls talvenor_generate has to be dropped before the update.)
DROP FUNCTION talvenor_generate(bigint, numeric, text, text, text, boolean, text);
CREATE FUNCTION talvenor_generate(
    count bigint,
    seed numeric DEFAULT 0,
    kind text DEFAULT 'national',
    place text DEFAULT NULL,
    gender text DEFAULT NULL,
    "unique" boolean DEFAULT false,
    category text DEFAULT NULL,
    invalid text DEFAULT NULL,
    places text[] DEFAULT NULL)
  RETURNS TABLE (id text, valid boolean, reason text)
  LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
  AS $$
SELECT (r).id, (r).valid, (r).reason
FROM (SELECT talvenor_generate_rows($1, $2, $3, $4, $9, $5, $6, $7, $8) AS r) AS rows
$$;
COMMENT ON FUNCTION talvenor_generate(bigint, numeric, text, text, text, boolean, text, text, text[]) IS
  'count rows from a seed, of a kind, place (letter or name; places for more), gender and category, optionally each at most once, an invalid share made to fail on purpose';

DROP FUNCTION talvenor_generate_twid(bigint, numeric, text, text, text, boolean, text);
CREATE FUNCTION talvenor_generate_twid(
    count bigint,
    seed numeric DEFAULT 0,
    kind text DEFAULT 'national',
    place text DEFAULT NULL,
    gender text DEFAULT NULL,
    "unique" boolean DEFAULT false,
    category text DEFAULT NULL,
    places text[] DEFAULT NULL)
  RETURNS TABLE (id twid)
  LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
  AS $$
SELECT id FROM (SELECT talvenor_generate_twid_rows($1, $2, $3, $4, $8, $5, $6, $7, NULL) AS id) AS rows
$$;
COMMENT ON FUNCTION talvenor_generate_twid(bigint, numeric, text, text, text, boolean, text, text[]) IS
  'The valid rows of talvenor_generate with the same arguments, as twid';

-- The other numbers on the same forms (the Unified Business Number,
-- e-invoice numbers, citizen digital certificates, mobile barcodes,
-- donation codes), and masking as two acts with two names. (This script
-- stays ASCII: it is read in the database's encoding, whatever that is.)

-- Unified Business Numbers: eight digits whose weighted digit sum divides by 5 (by 10
-- before 2023, which talvenor_ubn_check reports as "legacy"). Nothing is
-- tidied first: talvenor_normalise takes spaces, dashes and full width.
CREATE FUNCTION talvenor_ubn_valid(text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'talvenor_ubn_valid'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_ubn_valid(text) IS
  'Whether the text is a valid Unified Business Number (the rule since 2023)';

CREATE FUNCTION talvenor_ubn_check(text) RETURNS jsonb
  AS 'MODULE_PATHNAME', 'talvenor_ubn_check'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_ubn_check(text) IS
  'The check of a Unified Business Number: input, type, valid, reason, position, legacy (valid before 2023 as well)';

-- Any type by the name talvenor-cli --type takes: id, ubn, invoice,
-- citizen-certificate, mobile-barcode, donation-code.
CREATE FUNCTION talvenor_number_valid(type text, number text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'talvenor_number_valid'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_number_valid(text, text) IS
  'Whether the text is a valid number of the type named (id, ubn, invoice, citizen-certificate, mobile-barcode, donation-code)';

CREATE FUNCTION talvenor_number_check(type text, number text) RETURNS jsonb
  AS 'MODULE_PATHNAME', 'talvenor_number_check'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_number_check(text, text) IS
  'The check of a number of the type named: input, type, valid, reason, position, legacy (null but for ubn)';

CREATE FUNCTION talvenor_number_normalise(type text, number text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_number_normalise'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_number_normalise(text, text) IS
  'The text tidied as suits the type named: as talvenor_normalise, but a mobile barcode keeps its / . + and -';

-- Masking, two acts. The value act masks a value meant to be one number
-- whole (talvenor_mask, which stays as it was, is the same act);
-- the text act masks the numbers found in a text: valid ones and near
-- misses, or valid ones only. keep is 'HEAD,TAIL', the characters kept at
-- each end (3,3 when left out).
CREATE FUNCTION talvenor_mask_id(text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_id'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 5;
CREATE FUNCTION talvenor_mask_id(text, keep text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_id'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 5;
COMMENT ON FUNCTION talvenor_mask_id(text) IS
  'A value meant to be one number, masked whole: A12****789 (as talvenor_mask)';
COMMENT ON FUNCTION talvenor_mask_id(text, text) IS
  'A value meant to be one number, masked whole, keeping HEAD,TAIL characters';

CREATE FUNCTION talvenor_mask_text(text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 5;
CREATE FUNCTION talvenor_mask_text(text, keep text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 5;
CREATE FUNCTION talvenor_mask_text(text, keep text, valid_only boolean) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 5;
COMMENT ON FUNCTION talvenor_mask_text(text) IS
  'The text with every number found in it masked, near misses included; e-invoice numbers never';
COMMENT ON FUNCTION talvenor_mask_text(text, text) IS
  'The text with every number found in it masked, keeping HEAD,TAIL characters of each';
COMMENT ON FUNCTION talvenor_mask_text(text, text, boolean) IS
  'The text with every number found in it masked; with valid_only, valid numbers only';

-- Random valid Unified Business Numbers, one a row as they are asked for (a LIMIT stops
-- it at once). Seeds as talvenor_generate reads them; legacy_only keeps
-- to numbers valid before 2023 as well.
CREATE FUNCTION talvenor_ubn_generate(
    count bigint,
    seed numeric DEFAULT 0,
    legacy_only boolean DEFAULT false)
  RETURNS TABLE (id text)
  AS 'MODULE_PATHNAME', 'talvenor_ubn_generate'
  LANGUAGE C IMMUTABLE CALLED ON NULL INPUT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION talvenor_ubn_generate(bigint, numeric, boolean) IS
  'count valid Unified Business Numbers from a seed, optionally only those valid before 2023 as well';
