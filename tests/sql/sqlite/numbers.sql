-- 統一編號 and the numbers checked by form, and the two acts of masking.
-- (tests/cases holds the tables every front end runs; these are what only
-- SQL shows: NULLs, errors, JSON nesting, the generator's columns.)

-- The worked examples; a full-width number once normalised.
WITH t(input) AS (VALUES ('22099131'), ('47217677'), ('00000005'), ('22822280'), ('2209913A'),
                         (talvenor_normalise(' ２２０９９-１３１ ')))
SELECT input, talvenor_ubn_valid(input) AS valid, talvenor_ubn_check(input) AS "check" FROM t;

-- Every type by its name, and the type names' errors.
WITH t(type, input) AS (VALUES ('id', 'a123456789'), ('ubn', '22099131'), ('invoice', 'ab12345678'),
               ('invoice', 'AB1234567'), ('citizen-certificate', 'AB12345678901234'),
               ('citizen-certificate', 'AB1234567890123X'), ('mobile-barcode', '/AB+-.12'),
               ('mobile-barcode', ' /ab+－.12 '), ('mobile-barcode', 'AB+-.123'),
               ('donation-code', '123'), ('donation-code', '12345678'))
SELECT type, input, talvenor_number_valid(type, input) AS valid,
       json_extract(talvenor_number_check(type, input), '$.reason') AS reason,
       json_extract(talvenor_number_check(type, input), '$.position') AS position,
       talvenor_number_normalise(type, input) AS normalised
  FROM t;
SELECT talvenor_number_valid('UBN', '22099131');
SELECT talvenor_number_check('', '22099131');

-- NULL in any argument gives NULL; numbers are checked as the text SQLite
-- writes for them.
SELECT talvenor_ubn_valid(NULL) IS NULL AS v, talvenor_ubn_check(NULL) IS NULL AS c,
       talvenor_number_valid(NULL, '1') IS NULL AS tv, talvenor_number_valid('ubn', NULL) IS NULL AS nv,
       talvenor_mask_id(NULL) IS NULL AS mi, talvenor_mask_text(NULL) IS NULL AS mt,
       talvenor_mask_text('A123456789', NULL) IS NULL AS keep_null;
SELECT talvenor_ubn_valid(22099131) AS integer_valid, talvenor_ubn_valid(2209913.1) AS real_valid;

-- The check nests as JSON.
SELECT json_object('vat', talvenor_ubn_check('22099131')) AS nested;

-- Generation: the same seed gives the same numbers; every one valid;
-- legacy_only keeps to those valid before 2023 as well; the hidden
-- columns show the arguments used.
SELECT id, count, seed, legacy_only FROM talvenor_ubn_generate(3, 42);
SELECT (SELECT group_concat(id) FROM talvenor_ubn_generate(50, 9))
     = (SELECT group_concat(id) FROM talvenor_ubn_generate(50, 9)) AS same_seed_same_numbers,
       (SELECT group_concat(id) FROM talvenor_ubn_generate(50, 9))
     = (SELECT group_concat(id) FROM talvenor_ubn_generate(50, 10)) AS other_seed_same_numbers;
SELECT legacy_only, count(*) AS numbers, sum(talvenor_ubn_valid(id)) AS valid,
       sum(json_extract(talvenor_ubn_check(id), '$.legacy')) AS legacy
  FROM (SELECT 0 AS legacy_only, id FROM talvenor_ubn_generate(2000, 1, 0)
        UNION ALL SELECT 1, id FROM talvenor_ubn_generate(2000, 1, 1))
  GROUP BY legacy_only;
SELECT count(*) AS none FROM talvenor_ubn_generate(0);
SELECT count(*) AS null_count FROM talvenor_ubn_generate(NULL);
SELECT id FROM talvenor_ubn_generate(1, '18446744073709551615');
SELECT id FROM talvenor_ubn_generate(1, -1);
SELECT id FROM talvenor_ubn_generate('many');
SELECT id FROM talvenor_ubn_generate();

-- Masking. The value act: talvenor_mask_id, the same as talvenor_mask.
-- The text act: the numbers found in a text, near misses included unless
-- valid_only.
SELECT talvenor_mask('a123456788') AS mask, talvenor_mask_id('a123456788') AS mask_id,
       talvenor_mask_id('A123456789', '1,2') AS mask_id_keep;
SELECT talvenor_mask_text('客戶 a123456788、A123456789，發票 AB12345678') AS text_all,
       talvenor_mask_text('客戶 a123456788、A123456789', '2,2', 1) AS text_valid_only,
       talvenor_mask_text('客戶 a123456788、A123456789', '2,2', 0) AS text_valid_only_off;
SELECT talvenor_mask_text('A123456789', '5,5');
SELECT talvenor_mask_id('A123456789', 'three');
