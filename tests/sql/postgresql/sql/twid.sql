-- twid: a valid number stored as an 8-byte key. It takes a number of any
-- kind in either case, keeps one canonical form, refuses anything else
-- with the reason and position, sorts as the text does in the "C"
-- collation, and serves indexes, hash joins and COPY BINARY.
CREATE EXTENSION talvenor;

-- Every kind; lower case comes out upper-cased; the canonical text back.
SELECT input, input::twid AS id, talvenor_kind(input::twid) AS kind,
       talvenor_gender(input::twid) AS gender, talvenor_letter(input::twid) AS letter,
       talvenor_place(input::twid) AS place, talvenor_current_place(input::twid) AS current_place,
       talvenor_category(input::twid) AS category,
       talvenor_info(input::twid) = talvenor_info(upper(input)) AS info_as_text
FROM (VALUES ('A123456789'), ('a123456789'), ('F912345678'), ('Y870000005'),
             ('AC01234567'), ('hd12345678')) AS inputs (input);
SELECT pg_column_size('A123456789'::twid) AS bytes, typbyval AS by_value, typlen
FROM pg_type WHERE typname = 'twid';

-- Anything else: SQLSTATE 22P02 with the reason and the position.
SELECT 'A123456788'::twid;
DO $$
DECLARE
  input text;
BEGIN
  FOREACH input IN ARRAY ARRAY['', 'A12345678', 'A1234567890', '1123456789',
      'A1234X6789', 'A523456789', 'AE12345678', ' A123456789', 'A123456789 ',
      'Ａ123456789', '台123456789']
  LOOP
    BEGIN
      PERFORM input::twid;
      RAISE NOTICE 'accepted %', input;
    EXCEPTION WHEN invalid_text_representation THEN
      RAISE NOTICE '%: %', SQLSTATE, SQLERRM;
    END;
  END LOOP;
END $$;

-- One canonical form is stored: a and A are the same number.
CREATE TABLE people (name text, id twid UNIQUE);
INSERT INTO people VALUES ('ann', 'A123456789');
INSERT INTO people VALUES ('ann again', 'a123456789');
-- Text converts on assignment, also from the domain; twid back to text.
INSERT INTO people SELECT 'bob', 'B123456780'::text;
INSERT INTO people SELECT 'cy', 'C123456781'::talvenor_id;
SELECT name, id, id::text || '!' AS as_text FROM people ORDER BY id;

-- Order: 60,000 numbers of every kind sort as their texts' bytes do, by
-- a sort, by an index and in a range scan.
CREATE TABLE numbers AS
SELECT id FROM talvenor_generate_twid(20000, 1, 'national', "unique" => true)
UNION ALL SELECT id FROM talvenor_generate_twid(20000, 2, 'resident', "unique" => true)
UNION ALL SELECT id FROM talvenor_generate_twid(20000, 3, 'resident-old', "unique" => true);
SELECT (SELECT array_agg(id::text ORDER BY id) FROM numbers)
     = (SELECT array_agg(id::text ORDER BY id::text COLLATE "C") FROM numbers) AS sorted_as_text,
       (SELECT array_agg(id::text ORDER BY id::text COLLATE "C") FROM numbers)
     = (SELECT array_agg(id ORDER BY id COLLATE "C") FROM (
          SELECT id FROM talvenor_generate(20000, 1, 'national', "unique" => true)
          UNION ALL SELECT id FROM talvenor_generate(20000, 2, 'resident', "unique" => true)
          UNION ALL SELECT id FROM talvenor_generate(20000, 3, 'resident-old', "unique" => true)
        ) AS texts) AS same_as_generated_text;
CREATE INDEX numbers_id ON numbers (id);
VACUUM ANALYZE numbers;
SET enable_seqscan = off;
SET enable_bitmapscan = off;
EXPLAIN (COSTS OFF) SELECT id FROM numbers WHERE id BETWEEN 'F800000000' AND 'F999999990' ORDER BY id;
SELECT (SELECT array_agg(id::text ORDER BY id) FROM numbers WHERE id BETWEEN 'F800000000' AND 'F999999990')
     = (SELECT array_agg(id::text ORDER BY id::text COLLATE "C") FROM numbers
        WHERE id::text COLLATE "C" BETWEEN 'F800000000' AND 'F999999990') AS range_as_text;
EXPLAIN (COSTS OFF) SELECT * FROM numbers WHERE id = 'a123456789';
RESET enable_seqscan;
RESET enable_bitmapscan;

-- Hash join, hash aggregate, and a merge join through sort support.
CREATE TABLE others AS SELECT id FROM numbers TABLESAMPLE BERNOULLI (50) REPEATABLE (4);
ANALYZE others;
SET enable_mergejoin = off;
SET enable_nestloop = off;
EXPLAIN (COSTS OFF) SELECT count(*) FROM numbers JOIN others USING (id);
SELECT count(*) = (SELECT count(*) FROM others) AS every_sample_joined
FROM numbers JOIN others USING (id);
RESET enable_mergejoin;
SET enable_hashjoin = off;
EXPLAIN (COSTS OFF) SELECT count(*) FROM numbers JOIN others USING (id);
SELECT count(*) = (SELECT count(*) FROM others) AS every_sample_joined
FROM numbers JOIN others USING (id);
RESET enable_hashjoin;
RESET enable_nestloop;
SET enable_sort = off;
EXPLAIN (COSTS OFF) SELECT count(*) FROM (SELECT id FROM numbers UNION SELECT id FROM others) AS ids;
SELECT count(*) FROM (SELECT id FROM numbers UNION SELECT id FROM others) AS ids;
RESET enable_sort;
SELECT talvenor_kind(id) AS kind, count(DISTINCT id) AS numbers FROM numbers GROUP BY 1 ORDER BY 1;

-- COPY BINARY round-trips; a bad number coming in binary is refused as
-- text input is.
\set binary_file :pg_host '/twid.copy'
COPY numbers TO :'binary_file' (FORMAT binary);
CREATE TABLE copied (id twid);
COPY copied FROM :'binary_file' (FORMAT binary);
SELECT (SELECT array_agg(id ORDER BY id) FROM numbers)
     = (SELECT array_agg(id ORDER BY id) FROM copied) AS same_rows;
COPY (SELECT 'A123456788'::text) TO :'binary_file' (FORMAT binary);
COPY copied FROM :'binary_file' (FORMAT binary);

-- talvenor_generate_twid gives talvenor_generate's rows.
SELECT (SELECT array_agg(id::text) FROM talvenor_generate_twid(1000, 42, 'resident', 'F', 'female', true))
     = (SELECT array_agg(id) FROM talvenor_generate(1000, 42, 'resident', 'F', 'female', true)) AS same_rows;
SELECT pg_typeof(id) FROM talvenor_generate_twid(1);

-- twid as a built-in type is used.
CREATE TABLE keyed (id twid);
INSERT INTO keyed SELECT id FROM talvenor_generate_twid(20000, 31, "unique" => true);
INSERT INTO keyed SELECT id FROM talvenor_generate_twid(5000, 32, kind => 'resident-old', "unique" => true);
CREATE INDEX keyed_id ON keyed (id);
ANALYZE keyed;
-- min and max, as the texts' order has them.
SELECT min(id) = (SELECT id FROM keyed ORDER BY id::text COLLATE "C" LIMIT 1) AS min_first,
       max(id) = (SELECT id FROM keyed ORDER BY id::text COLLATE "C" DESC LIMIT 1) AS max_last,
       min(id) < max(id) AS ordered
FROM keyed;
SELECT min(id), max(id) FROM keyed WHERE false;
-- A twid against a text: the text read as a twid (a-z as A-Z); a text that
-- is no number compares as unknown, as NULL does.
SELECT label, t::twid = x AS eq, t::twid <> x AS ne, t::twid < x AS lt, t::twid <= x AS le,
       t::twid > x AS gt, t::twid >= x AS ge, x = t::twid AS commuted_eq, x > t::twid AS commuted_gt
FROM (VALUES
  ('same', 'A123456789', 'A123456789'),
  ('lower case', 'A123456789', 'a123456789'),
  ('below', 'A123456789', 'F800000000'),
  ('above', 'F800000000', 'A123456789'),
  ('no number', 'A123456789', 'A123456788'),
  ('empty', 'A123456789', '')) AS cases (label, t, x);
SELECT talvenor_twid('f800000000') AS id, talvenor_twid('junk') IS NULL AS junk_is_null;
-- Joins between a twid and a text column need no cast, and are hash
-- joins on the twid; a text constant uses the twid index.
CREATE TABLE typed (typed text);
INSERT INTO typed SELECT lower(id::text) FROM keyed WHERE talvenor_kind(id) = 'national' LIMIT 3000;
INSERT INTO typed VALUES ('junk'), (''), ('A123456788');
ANALYZE typed;
EXPLAIN (COSTS OFF) SELECT count(*) FROM keyed JOIN typed ON keyed.id = typed.typed;
SELECT count(*) FROM keyed JOIN typed ON keyed.id = typed.typed;
SELECT count(*) FROM keyed JOIN typed ON typed.typed = keyed.id;
EXPLAIN (COSTS OFF) SELECT * FROM keyed WHERE id = 'A123456789'::text;
-- The text checks take a twid, and say what they say of its text.
SELECT count(*) AS rows,
       count(*) FILTER (WHERE talvenor_valid(id) IS DISTINCT FROM talvenor_valid(id::text)
                           OR talvenor_reason(id) IS DISTINCT FROM talvenor_reason(id::text)
                           OR talvenor_kind(id) IS DISTINCT FROM talvenor_kind(id::text)
                           OR talvenor_mask(id) IS DISTINCT FROM talvenor_mask(id::text)
                           OR talvenor_info(id) IS DISTINCT FROM talvenor_info(id::text)) AS differing
FROM keyed;
SELECT talvenor_valid(id), talvenor_reason(id), talvenor_mask(id)
FROM (VALUES ('A123456789'::twid), ('AC01234567'::twid), (NULL)) AS ids (id);
-- Every number of a letter as one indexable range, in BETWEEN and in the
-- bounds of range partitions.
SELECT letter, twid_lowest(letter), twid_highest(letter)
FROM (VALUES ('A'), ('F'), ('Z')) AS letters (letter);
SELECT twid_lowest('a');
SELECT twid_highest('AB');
SELECT twid_lowest(NULL) IS NULL AS null_in_null_out;
EXPLAIN (COSTS OFF)
SELECT count(*) FROM keyed WHERE id BETWEEN twid_lowest('F') AND twid_highest('F');
SELECT count(*) FROM keyed WHERE id BETWEEN twid_lowest('F') AND twid_highest('F');
SELECT count(*) FROM keyed WHERE talvenor_letter(id) = 'F';
CREATE TABLE by_letter (id twid PRIMARY KEY) PARTITION BY RANGE (id);
CREATE TABLE by_letter_a_e PARTITION OF by_letter FOR VALUES FROM (MINVALUE) TO (twid_lowest('F'));
CREATE TABLE by_letter_f PARTITION OF by_letter FOR VALUES FROM (twid_lowest('F')) TO (twid_lowest('G'));
CREATE TABLE by_letter_g_z PARTITION OF by_letter FOR VALUES FROM (twid_lowest('G')) TO (MAXVALUE);
INSERT INTO by_letter SELECT id FROM keyed;
SELECT tableoid::regclass AS partition, min(talvenor_letter(id)), max(talvenor_letter(id)), count(*)
FROM by_letter GROUP BY 1 ORDER BY 1;
EXPLAIN (COSTS OFF) SELECT count(*) FROM by_letter WHERE id = 'F800000000'::text;

-- Costs: the planner runs the cheap filter first, whatever the order
-- written, and talvenor_info last.
EXPLAIN (COSTS OFF)
SELECT count(*) FROM typed
WHERE talvenor_info(typed) @> '{"kind": "national"}' AND talvenor_valid(typed);
