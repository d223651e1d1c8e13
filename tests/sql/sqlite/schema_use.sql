-- The functions where SQLite only takes deterministic, innocuous ones:
-- CHECK constraints, indexes on expressions and generated columns, also
-- when the schema is not trusted.
PRAGMA trusted_schema = OFF;

CREATE TABLE customers(
  name TEXT,
  id TEXT CHECK (talvenor_valid(id))
);
INSERT INTO customers VALUES ('Lin', 'A123456789');
INSERT INTO customers VALUES ('Chen', 'a123456789');
-- Refused: the check digit is wrong.
INSERT INTO customers VALUES ('Wang', 'A123456788');
-- Refused: not a number at all.
INSERT INTO customers VALUES ('Huang', '');
-- NULL passes a CHECK constraint, as for any column.
INSERT INTO customers VALUES ('Wu', NULL);
SELECT name, id FROM customers ORDER BY rowid;

-- The bad numbers in a table, and why each is bad.
CREATE TABLE imported(id TEXT);
INSERT INTO imported VALUES ('A123456789'), ('A123456788'), ('A12345678'),
  ('AE12345678'), ('A800000014'), ('AB12345677'), (NULL), ('A312345671');
SELECT id, talvenor_reason(id) AS reason
  FROM imported WHERE NOT talvenor_valid(id) ORDER BY rowid;

-- An index on an expression, and a query that uses it.
CREATE INDEX imported_by_kind ON imported(talvenor_kind(id));
EXPLAIN QUERY PLAN
  SELECT id FROM imported WHERE talvenor_kind(id) = 'resident';
SELECT id FROM imported WHERE talvenor_kind(id) = 'resident';
-- A partial index: only the bad rows.
CREATE INDEX imported_bad ON imported(id) WHERE NOT talvenor_valid(id);
EXPLAIN QUERY PLAN
  SELECT id FROM imported WHERE NOT talvenor_valid(id) AND id > 'A2';

-- Generated columns, computed on read and stored.
CREATE TABLE signups(
  id TEXT,
  reason TEXT GENERATED ALWAYS AS (talvenor_reason(id)) VIRTUAL,
  kind TEXT GENERATED ALWAYS AS (talvenor_kind(id)) STORED,
  masked TEXT GENERATED ALWAYS AS (talvenor_mask(id)) STORED
);
INSERT INTO signups(id) VALUES ('F912345678'), ('AC76543213'), ('x'), (NULL);
SELECT id, reason, kind, masked FROM signups ORDER BY rowid;
UPDATE signups SET id = 'A123456789' WHERE id = 'x';
SELECT id, reason, kind, masked FROM signups ORDER BY rowid;

-- talvenor_generate in a view of an untrusted schema.
CREATE VIEW sample AS SELECT id FROM talvenor_generate(3, 7);
SELECT count(*) AS rows, sum(talvenor_valid(id)) AS valid FROM sample;

PRAGMA integrity_check;
