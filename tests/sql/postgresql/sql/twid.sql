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
