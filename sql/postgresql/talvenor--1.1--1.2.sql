-- talvenor 1.2: the type twid, a valid number stored as a number.
--
-- CREATE EXTENSION talvenor runs talvenor--1.1.sql and then this script,
-- so a new database and an updated one hold the same definitions.
--
-- A twid is an 8-byte integer laid out like int8: the
-- order-keeping key of talvenor/id_key.hpp, whose layout never changes, so
-- the stored bytes stay readable by every later version and by pg_upgrade.
-- Its comparisons are int8's own functions (as contrib/isn does): the key's
-- order is the numbers' order in the "C" collation.

\echo Use "ALTER EXTENSION talvenor UPDATE TO '1.2'" to load this file. \quit

CREATE TYPE twid;

CREATE FUNCTION twid_in(cstring) RETURNS twid
  AS 'MODULE_PATHNAME', 'twid_in'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION twid_out(twid) RETURNS cstring
  AS 'MODULE_PATHNAME', 'twid_out'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
-- On the wire, a twid is its ten characters, as text is: clients need not
-- know the key.
CREATE FUNCTION twid_recv(internal) RETURNS twid
  AS 'MODULE_PATHNAME', 'twid_recv'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION twid_send(twid) RETURNS bytea
  AS 'MODULE_PATHNAME', 'twid_send'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE TYPE twid (
  INPUT = twid_in,
  OUTPUT = twid_out,
  RECEIVE = twid_recv,
  SEND = twid_send,
  -- 8 bytes, aligned and passed as int8 is: by value on every 64-bit
  -- build, the key itself in the Datum.
  LIKE = pg_catalog.int8
);
COMMENT ON TYPE twid IS
  'A valid identification number of any kind, stored as an order-keeping 8-byte key';

-- Comparisons: int8's functions on the key.
CREATE FUNCTION twid_eq(twid, twid) RETURNS boolean
  AS 'int8eq' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION twid_ne(twid, twid) RETURNS boolean
  AS 'int8ne' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION twid_lt(twid, twid) RETURNS boolean
  AS 'int8lt' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION twid_le(twid, twid) RETURNS boolean
  AS 'int8le' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION twid_gt(twid, twid) RETURNS boolean
  AS 'int8gt' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION twid_ge(twid, twid) RETURNS boolean
  AS 'int8ge' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION twid_cmp(twid, twid) RETURNS integer
  AS 'btint8cmp' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION twid_sortsupport(internal) RETURNS void
  AS 'btint8sortsupport' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION twid_hash(twid) RETURNS integer
  AS 'hashint8' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;
CREATE FUNCTION twid_hash_extended(twid, bigint) RETURNS bigint
  AS 'hashint8extended' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE LEAKPROOF;

CREATE OPERATOR = (
  LEFTARG = twid, RIGHTARG = twid, FUNCTION = twid_eq,
  COMMUTATOR = =, NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel,
  HASHES, MERGES);
CREATE OPERATOR <> (
  LEFTARG = twid, RIGHTARG = twid, FUNCTION = twid_ne,
  COMMUTATOR = <>, NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel);
CREATE OPERATOR < (
  LEFTARG = twid, RIGHTARG = twid, FUNCTION = twid_lt,
  COMMUTATOR = >, NEGATOR = >=, RESTRICT = scalarltsel, JOIN = scalarltjoinsel);
CREATE OPERATOR <= (
  LEFTARG = twid, RIGHTARG = twid, FUNCTION = twid_le,
  COMMUTATOR = >=, NEGATOR = >, RESTRICT = scalarlesel, JOIN = scalarlejoinsel);
CREATE OPERATOR > (
  LEFTARG = twid, RIGHTARG = twid, FUNCTION = twid_gt,
  COMMUTATOR = <, NEGATOR = <=, RESTRICT = scalargtsel, JOIN = scalargtjoinsel);
CREATE OPERATOR >= (
  LEFTARG = twid, RIGHTARG = twid, FUNCTION = twid_ge,
  COMMUTATOR = <=, NEGATOR = <, RESTRICT = scalargesel, JOIN = scalargejoinsel);

CREATE OPERATOR CLASS twid_ops DEFAULT FOR TYPE twid USING btree AS
  OPERATOR 1 <,
  OPERATOR 2 <=,
  OPERATOR 3 =,
  OPERATOR 4 >=,
  OPERATOR 5 >,
  FUNCTION 1 twid_cmp(twid, twid),
  FUNCTION 2 twid_sortsupport(internal);

-- Also what hash partitioning uses.
CREATE OPERATOR CLASS twid_hash_ops DEFAULT FOR TYPE twid USING hash AS
  OPERATOR 1 =,
  FUNCTION 1 twid_hash(twid),
  FUNCTION 2 twid_hash_extended(twid, bigint);

-- Casts: text to twid on assignment (INSERT, UPDATE, ALTER COLUMN TYPE),
-- so the domain talvenor_id converts too; twid to text as well.
CREATE FUNCTION twid(text) RETURNS twid
  AS 'MODULE_PATHNAME', 'twid_from_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION text(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_to_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE CAST (text AS twid) WITH FUNCTION twid(text) AS ASSIGNMENT;
CREATE CAST (twid AS text) WITH FUNCTION text(twid) AS ASSIGNMENT;

-- What a number says about its holder. The names are those of the text
-- functions and talvenor_info's keys, with the prefix, so that a query
-- reads the same over a text and a twid column and no name is taken from
-- other extensions or users (kind, place, info are common names).
CREATE FUNCTION talvenor_kind(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_kind'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_kind(twid) IS 'national, resident or resident-old';
CREATE FUNCTION talvenor_gender(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_gender'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_gender(twid) IS 'male or female';
CREATE FUNCTION talvenor_letter(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_letter'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_letter(twid) IS 'The first letter, A-Z';
CREATE FUNCTION talvenor_place(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_place'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_place(twid) IS
  'The household-registration place of the first letter, as the window names it';
CREATE FUNCTION talvenor_current_place(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_current_place'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_current_place(twid) IS
  'The current official name of the first letter''s place';
CREATE FUNCTION talvenor_category(twid) RETURNS text
  AS 'MODULE_PATHNAME', 'twid_category'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_category(twid) IS
  'The holder''s category of a new-form resident number; NULL for other kinds';
CREATE FUNCTION talvenor_info(twid) RETURNS jsonb
  AS 'MODULE_PATHNAME', 'twid_info'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_info(twid) IS
  'The object talvenor_info gives for the number''s text';

-- The tidying numbers copied from documents need, as talvenor-cli
-- --normalise does it; a twid or the domain then takes the result.
CREATE FUNCTION talvenor_normalise(text) RETURNS text
  AS 'MODULE_PATHNAME', 'talvenor_normalise'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION talvenor_normalise(text) IS
  'The text trimmed, without spaces, hyphens and invisible characters, full-width forms as ASCII, a-z as A-Z';

-- talvenor_generate reads its arguments through the rules' one parser
-- for batch arguments, as talvenor-cli and SQLite do: a seed is any whole
-- number from 0 to 2^64 - 1 (hence numeric; a negative seed is refused,
-- not wrapped), gender 'any' is either, a place name means its letters
-- still issued, and a category narrows resident numbers. Calls that worked
-- with 1.1 still work; the function is made again for the new argument
-- types, so a view that calls it has to be dropped before the update. (The
-- library keeps 1.1's entry point, bigint seed and all, for databases not
-- yet updated.)
DROP FUNCTION talvenor_generate(bigint, bigint, text, text, text, boolean);
CREATE FUNCTION talvenor_generate(
    count bigint,
    seed numeric DEFAULT 0,
    kind text DEFAULT 'national',
    place text DEFAULT NULL,
    gender text DEFAULT NULL,
    "unique" boolean DEFAULT false,
    category text DEFAULT NULL)
  RETURNS TABLE (id text)
  AS 'MODULE_PATHNAME', 'talvenor_generate_text'
  LANGUAGE C IMMUTABLE CALLED ON NULL INPUT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION talvenor_generate(bigint, numeric, text, text, text, boolean, text) IS
  'count valid numbers from a seed, of a kind, place (letter or name), gender and category, optionally each at most once';

CREATE FUNCTION talvenor_generate_twid(
    count bigint,
    seed numeric DEFAULT 0,
    kind text DEFAULT 'national',
    place text DEFAULT NULL,
    gender text DEFAULT NULL,
    "unique" boolean DEFAULT false,
    category text DEFAULT NULL)
  RETURNS TABLE (id twid)
  AS 'MODULE_PATHNAME', 'talvenor_generate_twid'
  LANGUAGE C IMMUTABLE CALLED ON NULL INPUT PARALLEL SAFE ROWS 1000;
COMMENT ON FUNCTION talvenor_generate_twid(bigint, numeric, text, text, text, boolean, text) IS
  'The rows of talvenor_generate with the same arguments, as twid';
