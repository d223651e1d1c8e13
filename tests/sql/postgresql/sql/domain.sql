-- The domain talvenor_id refuses a bad number with an error that names the
-- reason and the position; a plain CHECK refuses it too.
CREATE EXTENSION talvenor;

CREATE TABLE people (name text, id talvenor_id);
INSERT INTO people VALUES ('valid', 'A123456789'), ('lower-case', 'a123456789'), ('none', NULL);
INSERT INTO people VALUES ('checksum', 'A123456788');
INSERT INTO people VALUES ('letter', '1123456789');
INSERT INTO people VALUES ('form', 'A1234X6789');
INSERT INTO people VALUES ('second', 'A523456789');
INSERT INTO people VALUES ('length', 'A12345678');
INSERT INTO people VALUES ('empty', '');
SELECT 'A123456788'::talvenor_id;
UPDATE people SET id = 'A123456780' WHERE name = 'valid';
SELECT name, id FROM people ORDER BY name;

-- The error is a check violation, so applications can tell it apart.
DO $$
BEGIN
  INSERT INTO people VALUES ('checksum', 'A123456788');
EXCEPTION WHEN check_violation THEN
  RAISE NOTICE 'check_violation: %', SQLERRM;
END $$;

-- A table CHECK constraint and a query that lists the bad numbers.
CREATE TABLE customers (name text, id text CONSTRAINT id_is_valid CHECK (talvenor_valid(id)));
INSERT INTO customers VALUES ('valid', 'A123456789');
INSERT INTO customers VALUES ('bad', 'A123456788');
CREATE TABLE signups (name text, id text);
INSERT INTO signups VALUES ('ann', 'A123456789'), ('bob', 'A123456788'), ('cy', 'A1234'),
                           ('di', NULL), ('ed', 'B234567890');
SELECT name, id, talvenor_reason(id) AS reason, talvenor_info(id)->>'position' AS position
FROM signups WHERE NOT talvenor_valid(id) ORDER BY name;

-- Immutable, so an index on an expression and a generated column work.
CREATE INDEX signups_reason ON signups (talvenor_reason(id));
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT name FROM signups WHERE talvenor_reason(id) = 'bad-checksum';
SELECT name FROM signups WHERE talvenor_reason(id) = 'bad-checksum';
RESET enable_seqscan;
ALTER TABLE signups ADD COLUMN kind text GENERATED ALWAYS AS (talvenor_kind(id)) STORED;
SELECT name, kind FROM signups ORDER BY name;

-- The domain keeps the text as typed, so a and A are two values to UNIQUE;
-- a CHECK on the canonical form stores only that one.
CREATE TABLE typed (id talvenor_id UNIQUE);
INSERT INTO typed VALUES ('A123456789'), ('a123456789');
SELECT id FROM typed ORDER BY id;
CREATE TABLE accounts (id talvenor_id UNIQUE CHECK (id = upper(id)));
INSERT INTO accounts VALUES ('a123456789');
INSERT INTO accounts VALUES (upper('a123456789'));
INSERT INTO accounts VALUES (talvenor_normalise(' b123-456-780 '));
INSERT INTO accounts VALUES ('A123456789');
SELECT id FROM accounts ORDER BY id;
