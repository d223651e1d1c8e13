-- 統一編號 and the numbers checked by form, and the two acts of masking;
-- the tables of cases every front end runs (tests/cases) are read with
-- COPY, whose text format unescapes \n, \r, \t and \\ as they are written.
CREATE EXTENSION talvenor;

CREATE TABLE business_number_cases (input text, valid boolean, legacy boolean, reason text,
                                    position text, note text);
\set cases :cases_dir '/business_numbers.tsv'
\set read_cases 'grep -v ''^#'' ' :'cases'
COPY business_number_cases FROM PROGRAM :'read_cases';
SELECT count(*) > 20 AS cases_read FROM business_number_cases;
-- Each case whose verdict differs: none.
SELECT input, note, talvenor_ubn_check(input) AS "check" FROM business_number_cases
WHERE talvenor_ubn_valid(input) IS DISTINCT FROM valid
   OR (talvenor_ubn_check(input)->>'valid')::boolean IS DISTINCT FROM valid
   OR (talvenor_ubn_check(input)->>'legacy')::boolean IS DISTINCT FROM legacy
   OR talvenor_ubn_check(input)->>'reason' IS DISTINCT FROM reason
   OR coalesce(talvenor_ubn_check(input)->>'position', '-') IS DISTINCT FROM position
   OR talvenor_number_valid('ubn', input) IS DISTINCT FROM valid
   OR talvenor_number_check('ubn', input) IS DISTINCT FROM talvenor_ubn_check(input);

CREATE TABLE mask_cases (act text, keep text, scope text, input text, expected text);
\set cases :cases_dir '/mask.tsv'
\set read_cases 'grep -v ''^#'' ' :'cases'
COPY mask_cases FROM PROGRAM :'read_cases';
SELECT act, count(*) > 3 AS cases_read FROM mask_cases GROUP BY act ORDER BY act;
-- The value act through talvenor_mask_id (and talvenor_mask, the same act
-- under its first name), the text act through talvenor_mask_text: each
-- case whose result differs: none.
SELECT act, keep, scope, input, expected FROM mask_cases
WHERE CASE act
        WHEN 'id' THEN talvenor_mask_id(input, keep) IS DISTINCT FROM expected
                    OR (keep = '3,3' AND (talvenor_mask_id(input) IS DISTINCT FROM expected
                                          OR talvenor_mask(input) IS DISTINCT FROM expected))
        WHEN 'text' THEN talvenor_mask_text(input, keep, scope = 'valid-only') IS DISTINCT FROM expected
                      OR (scope = 'numbers' AND talvenor_mask_text(input, keep) IS DISTINCT FROM expected)
        ELSE true
      END;

-- The worked examples; a full-width number once normalised.
SELECT input, talvenor_ubn_valid(input) AS valid, talvenor_ubn_check(input) AS "check"
FROM (VALUES ('22099131'), ('47217677'), ('00000005'), ('22822280'), ('2209913A'),
             (talvenor_normalise(' ２２０９９-１３１ '))) AS t(input);

-- Every type by its name; a name that is none.
SELECT type, input, talvenor_number_valid(type, input) AS valid,
       talvenor_number_check(type, input)->>'reason' AS reason,
       talvenor_number_check(type, input)->>'position' AS position,
       talvenor_number_check(type, input)->'legacy' AS legacy,
       talvenor_number_normalise(type, input) AS normalised
FROM (VALUES ('id', 'a123456789'), ('ubn', '22099131'), ('invoice', 'ab12345678'),
             ('invoice', 'AB1234567'), ('citizen-certificate', 'AB12345678901234'),
             ('citizen-certificate', 'AB1234567890123X'), ('mobile-barcode', '/AB+-.12'),
             ('mobile-barcode', ' /ab+－.12 '), ('mobile-barcode', 'AB+-.123'),
             ('donation-code', '123'), ('donation-code', '12345678')) AS t(type, input);
SELECT talvenor_number_valid('UBN', '22099131');

-- NULL in, NULL out.
SELECT talvenor_ubn_valid(NULL) IS NULL AS v, talvenor_ubn_check(NULL) IS NULL AS c,
       talvenor_number_valid(NULL, '1') IS NULL AS tv, talvenor_number_check('ubn', NULL) IS NULL AS nc,
       talvenor_mask_id(NULL) IS NULL AS mi, talvenor_mask_text(NULL, '3,3', true) IS NULL AS mt;

-- A CHECK constraint and an index on an expression may use them.
CREATE TABLE companies (name text, vat text CHECK (talvenor_ubn_valid(vat)));
CREATE INDEX companies_legacy ON companies (((talvenor_ubn_check(vat)->>'legacy')::boolean));
INSERT INTO companies VALUES ('one', '22099131'), ('two', '00000005');
INSERT INTO companies VALUES ('bad', '22822280');
SELECT name FROM companies WHERE (talvenor_ubn_check(vat)->>'legacy')::boolean ORDER BY name;

-- Generation: the same seed gives the same numbers, each valid;
-- legacy_only keeps to numbers valid before 2023 as well.
SELECT * FROM talvenor_ubn_generate(3, 42);
SELECT (SELECT array_agg(id) FROM talvenor_ubn_generate(50, 9))
     = (SELECT array_agg(id) FROM talvenor_ubn_generate(50, 9)) AS same_seed_same_numbers,
       (SELECT array_agg(id) FROM talvenor_ubn_generate(50, 9))
     = (SELECT array_agg(id) FROM talvenor_ubn_generate(50, 10)) AS other_seed_same_numbers;
SELECT legacy_only, count(*) AS numbers, count(*) FILTER (WHERE talvenor_ubn_valid(id)) AS valid,
       count(*) FILTER (WHERE (talvenor_ubn_check(id)->>'legacy')::boolean) AS legacy
FROM (VALUES (false), (true)) AS o(legacy_only), talvenor_ubn_generate(2000, 1, legacy_only)
GROUP BY legacy_only ORDER BY legacy_only;
-- The same numbers as SQLite and the other front ends for the same seed.
SELECT array_agg(id) AS seed_18446744073709551615
FROM talvenor_ubn_generate(2, 18446744073709551615);
-- One a row: called in the select list (where the server asks one row at
-- a time; FROM materializes every row first), a LIMIT stops a count no
-- table could hold. The timeout makes a fault fail rather than hang.
SET statement_timeout = '30s';
SELECT count(*) FROM (SELECT talvenor_ubn_generate(9223372036854775807) LIMIT 5) AS t;
RESET statement_timeout;
SELECT count(*) AS none FROM talvenor_ubn_generate(NULL);
SELECT count(*) AS null_seed FROM talvenor_ubn_generate(2, NULL, NULL);
SELECT * FROM talvenor_ubn_generate(-1);
SELECT * FROM talvenor_ubn_generate(1, -1);

-- Masking. The value act: talvenor_mask_id, the same as talvenor_mask.
-- The text act: the numbers found in a text, near misses included unless
-- valid_only; e-invoice numbers never.
SELECT talvenor_mask('a123456788') AS mask, talvenor_mask_id('a123456788') AS mask_id,
       talvenor_mask_id('A123456789', '1,2') AS mask_id_keep;
SELECT talvenor_mask_text('客戶 a123456788、A123456789，發票 AB12345678') AS text_all,
       talvenor_mask_text('客戶 a123456788、A123456789', '2,2', true) AS text_valid_only,
       talvenor_mask_text('客戶 a123456788、A123456789', '2,2', false) AS text_valid_only_off;
SELECT talvenor_mask_text('A123456789', '5,5');
SELECT talvenor_mask_id('A123456789', 'three');

-- A 1.2 database updates to 1.3 and has the new functions.
DROP TABLE companies;
DROP EXTENSION talvenor;
CREATE EXTENSION talvenor VERSION '1.2';
SELECT count(*) AS before FROM pg_proc WHERE proname LIKE 'talvenor\_ubn\_%';
ALTER EXTENSION talvenor UPDATE TO '1.3';
SELECT talvenor_ubn_valid('22099131'), talvenor_mask_text('a123456788');

-- In an EUC_TW database, text in and out is in the database's encoding.
\c postgres
CREATE DATABASE numbers_euc_tw TEMPLATE template0 ENCODING 'EUC_TW';
\c numbers_euc_tw
SET client_encoding = 'UTF8';
CREATE EXTENSION talvenor;
SELECT talvenor_mask_text('身分證：a123456788，Ａ１２３４５６７８９') AS mask_text,
       talvenor_mask_id('台123456789') AS mask_id,
       talvenor_ubn_check('統一編號') AS "check",
       talvenor_number_normalise('ubn', '２２０９９１３１') AS normalised;
