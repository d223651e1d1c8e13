-- talvenor 1.1: checks and generates Taiwanese identification numbers with
-- the reasons, kinds and JSON keys of talvenor-cli.

\echo Use "CREATE EXTENSION talvenor" to load this file. \quit

-- The checks read nothing but their argument: IMMUTABLE and PARALLEL SAFE,
-- so they serve in CHECK constraints, indexes and parallel scans.
CREATE FUNCTION talvenor_valid(text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'talvenor_valid'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_valid(text) IS
  'Whether the text is a valid identification number of any kind';

CREATE FUNCTION talvenor_reason(text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_reason'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_reason(text) IS
  'ok, empty, wrong-length, bad-letter, bad-form, impossible-second or bad-checksum';

CREATE FUNCTION talvenor_kind(text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_kind'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_kind(text) IS
  'national, resident or resident-old; NULL when the text names no kind';

CREATE FUNCTION talvenor_info(text) RETURNS jsonb
  AS 'MODULE_PATHNAME', 'talvenor_info'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_info(text) IS
  'The check''s full result, the JSON object of talvenor-cli verify --format jsonl';

CREATE FUNCTION talvenor_mask(text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_mask(text) IS
  'The number with all but its first and last three characters hidden: A12****789';

-- Raises an error naming the reason and the position instead of returning
-- false, so that a refused talvenor_id says why.
CREATE FUNCTION talvenor_check_id(text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'talvenor_check_id'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_check_id(text) IS
  'true for a valid number, otherwise an error naming the reason and the position';

CREATE DOMAIN talvenor_id AS text
  CONSTRAINT talvenor_id_valid CHECK (talvenor_check_id(VALUE));
COMMENT ON DOMAIN talvenor_id IS
  'Text that is a valid identification number of any kind';

-- The same arguments give the same rows (for this version of the rules),
-- hence IMMUTABLE; it is never folded at plan time, being set-returning.
CREATE FUNCTION talvenor_generate(
    count bigint,
    seed bigint DEFAULT 0,
    kind text DEFAULT 'national',
    place text DEFAULT NULL,
    gender text DEFAULT NULL,
    "unique" boolean DEFAULT false)
  RETURNS TABLE (id text)
  AS 'MODULE_PATHNAME', 'talvenor_generate'
  LANGUAGE C IMMUTABLE CALLED ON NULL INPUT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION talvenor_generate(bigint, bigint, text, text, text, boolean) IS
  'count valid numbers from a seed, of a kind, place (letter or name) and gender, optionally each at most once';
