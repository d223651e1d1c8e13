-- talvenor 1.3: the other numbers on the same forms (the Unified Business
-- Number, e-invoice numbers, citizen digital certificates, mobile
-- barcodes, donation codes), and masking as two acts with two names.
--
-- The script stays ASCII: it is read in the database's encoding, whatever
-- that is.
--
-- CREATE EXTENSION talvenor runs talvenor--1.1.sql, talvenor--1.1--1.2.sql
-- and then this script, so a new database and an updated one hold the
-- same definitions. Everything here is new: nothing of 1.2 changes.

\echo Use "ALTER EXTENSION talvenor UPDATE TO '1.3'" to load this file. \quit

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
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION talvenor_mask_id(text, keep text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_id'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_mask_id(text) IS
  'A value meant to be one number, masked whole: A12****789 (as talvenor_mask)';
COMMENT ON FUNCTION talvenor_mask_id(text, text) IS
  'A value meant to be one number, masked whole, keeping HEAD,TAIL characters';

CREATE FUNCTION talvenor_mask_text(text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION talvenor_mask_text(text, keep text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION talvenor_mask_text(text, keep text, valid_only boolean) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_mask_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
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
