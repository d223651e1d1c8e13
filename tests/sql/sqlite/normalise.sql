-- talvenor_normalise: the rules' tidying of a copied number, as
-- talvenor-cli verify --normalise does it; NULL gives NULL.
SELECT talvenor_normalise(NULL) IS NULL AS null_gives_null;
CREATE TABLE copied(label TEXT, input);
INSERT INTO copied VALUES
  ('spaces and hyphens', ' a123-456 789 '),
  ('full-width', 'Ａ１２３４５６７８９'),
  ('no-break and zero-width spaces', 'A123' || char(160) || '456' || char(8203) || '789'),
  ('byte order mark inside', 'A1234' || char(65279) || '56789'),
  ('dashes and minus', 'A12' || char(8208) || '345' || char(8722) || '67' || char(65293) || '89'),
  ('ideographic space', char(12288) || 'A123456789'),
  ('tab and line end trimmed', char(9) || 'A123456789' || char(13, 10)),
  ('other characters kept', '臺北 A123456789'),
  ('blob', X'2061313233343536373839'),
  ('empty', '');
SELECT label, talvenor_normalise(input) AS normalised,
       talvenor_valid(talvenor_normalise(input)) AS valid
  FROM copied ORDER BY rowid;
-- A byte that is not UTF-8 comes back as U+FFFD (EFBFBD): text out is
-- always valid text.
SELECT hex(talvenor_normalise(X'FF2061313233')) AS hex;

-- Deterministic and innocuous: in a generated column, a CHECK constraint
-- and an index on an expression of an untrusted schema, storing one
-- canonical form.
PRAGMA trusted_schema = OFF;
CREATE TABLE customers(
  typed TEXT,
  id TEXT GENERATED ALWAYS AS (talvenor_normalise(typed)) STORED
    CHECK (talvenor_valid(id))
);
CREATE UNIQUE INDEX customers_by_id ON customers(talvenor_normalise(typed));
INSERT INTO customers(typed) VALUES ('A123456789');
-- Refused: the same number typed another way.
INSERT INTO customers(typed) VALUES (' a123-456-789');
SELECT typed, id FROM customers;
EXPLAIN QUERY PLAN
  SELECT typed FROM customers WHERE talvenor_normalise(typed) = 'A123456789';
