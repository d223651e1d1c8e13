-- talvenor_generate: reproducible for a seed, right for its options, unique
-- when asked.

-- The first numbers for seed 42, fixed so that a change of the stream
-- shows here.
SELECT rowid, id FROM talvenor_generate(5, 42);

-- The same seed gives the same rows; another seed other rows.
SELECT count(*) AS differing_rows FROM (
  SELECT rowid, id FROM talvenor_generate(1000, 7)
  EXCEPT SELECT rowid, id FROM talvenor_generate(1000, 7));
SELECT count(*) > 990 AS other_seed_differs FROM (
  SELECT rowid, id FROM talvenor_generate(1000, 7)
  EXCEPT SELECT rowid, id FROM talvenor_generate(1000, 8));
-- Left out and NULL arguments take the defaults; a seed may be text that
-- reads as a whole number, up to 2^64 - 1, which SQL integers do not reach
-- (a negative seed is refused, see generate_errors.sql).
SELECT count(*) AS differing_rows FROM (
  SELECT id FROM talvenor_generate(100)
  EXCEPT SELECT id FROM talvenor_generate(100, NULL, NULL, NULL, NULL, NULL,
                                          NULL, NULL));
SELECT count(*) AS differing_rows FROM (
  SELECT id FROM talvenor_generate(100, 42)
  EXCEPT SELECT id FROM talvenor_generate(100, '42', 'national', NULL, 'any',
                                          'false'));
SELECT count(*) AS rows, sum(talvenor_valid(id)) AS valid
  FROM talvenor_generate(100, '18446744073709551615');

-- An invalid share: the same rows and labels as every front end gives for
-- seed 11 and a share of one half (the rules' tests and talvenor-cli
-- generate -n 14 --seed 11 --invalid 0.5 show the same), as a number or a
-- percentage.
SELECT rowid, id, valid, reason FROM talvenor_generate(14, 11, NULL, NULL, NULL, NULL, NULL, 0.5);
SELECT count(*) AS differing_rows FROM (
  SELECT id, valid, reason FROM talvenor_generate(600, 3, NULL, NULL, NULL, NULL, NULL, '50%')
  EXCEPT SELECT id, valid, reason FROM talvenor_generate(600, 3, NULL, NULL, NULL, NULL, NULL, 0.5));
-- Each label is what the check says of the row; without a share every row
-- is valid.
SELECT count(*) AS rows, sum(valid) AS valid,
       sum(reason = talvenor_reason(id)) AS labels_agree
  FROM talvenor_generate(600, 3, 'resident', NULL, NULL, NULL, NULL, 0.3);
SELECT count(*) AS rows, sum(valid) AS valid, group_concat(DISTINCT reason) AS reasons
  FROM talvenor_generate(600, 3);
-- A category, for resident numbers.
SELECT group_concat(DISTINCT json_extract(talvenor_info(id), '$.category'))
         AS categories
  FROM talvenor_generate(300, 3, 'resident', NULL, NULL, NULL, 'mainland');

-- Every number is valid and of the kind, gender and place asked for.
CREATE TABLE asked(kind, place, gender);
INSERT INTO asked VALUES
  ('national', NULL, NULL), ('national', 'A', 'male'),
  ('national', 'z', 'female'), ('resident', NULL, 'female'),
  ('resident', 'F', NULL), ('resident-old', NULL, 'male'),
  ('resident-old', 'O', 'female');
SELECT a.kind, a.place, a.gender, count(*) AS rows,
       sum(talvenor_valid(g.id)) AS valid,
       group_concat(DISTINCT talvenor_kind(g.id)) AS kinds,
       group_concat(DISTINCT json_extract(talvenor_info(g.id), '$.gender'))
         AS genders,
       count(DISTINCT substr(g.id, 1, 1)) AS letters
  FROM asked a, talvenor_generate(2000, 3, a.kind, a.place, a.gender) g
  GROUP BY a.rowid ORDER BY a.rowid;

-- Without a place: every letter still issued for national numbers (not L,
-- R, S or Y).
SELECT group_concat(letter, '') AS letters FROM (
  SELECT DISTINCT substr(id, 1, 1) AS letter
    FROM talvenor_generate(20000, 11) ORDER BY letter);
-- A place name, by the window's list or its current name, 台 or 臺: the
-- letters still issued (臺中市 is B, not the retired L; 臺北市 A, not Y);
-- a retired letter by its letter.
SELECT name, group_concat(letter, '') AS letters FROM (
  SELECT DISTINCT p.name, substr(g.id, 1, 1) AS letter
    FROM (SELECT '臺中市' AS name UNION ALL SELECT '台北縣'
          UNION ALL SELECT '新北市' UNION ALL SELECT '臺北市'
          UNION ALL SELECT 'Y') p,
         talvenor_generate(500, 5, 'national', p.name) g
    ORDER BY p.name, letter)
  GROUP BY name ORDER BY name;

-- unique: no number twice, where plain draws from the same small space
-- repeat some.
SELECT count(*) AS rows, count(DISTINCT id) AS distinct_ids
  FROM talvenor_generate(200000, 5, 'national', 'A', 'male', 1);
SELECT count(*) > count(DISTINCT id) AS plain_draws_repeat
  FROM talvenor_generate(200000, 5, 'national', 'A', 'male', 0);
-- One place and gender hold ten million numbers: all of them may be asked.
SELECT id FROM talvenor_generate(10000000, 5, 'national', 'A', 'male', 1)
  LIMIT 1;

-- The arguments as hidden columns, and the same call written as
-- constraints on them.
SELECT id, count, seed, kind, place, gender, "unique", category, invalid
  FROM talvenor_generate(2, 9, 'resident', 'A', 'female', 1, 'foreign', 0);
SELECT id, count, seed, kind, place, gender, "unique", category, invalid
  FROM talvenor_generate(2, 9);
SELECT id FROM talvenor_generate
  WHERE count = 2 AND seed = 9 AND kind = 'resident' AND place = 'A'
    AND gender = 'female' AND "unique" = 1 AND category = 'foreign'
    AND invalid = 0;

-- No rows for a count of 0 or NULL.
SELECT count(*) AS rows FROM talvenor_generate(0);
SELECT count(*) AS rows FROM talvenor_generate(NULL);

-- The count may come from another table.
CREATE TABLE wanted(n);
INSERT INTO wanted VALUES (1), (3);
SELECT w.n, count(g.id) AS rows
  FROM wanted w, talvenor_generate(w.n, w.n) g GROUP BY w.n;

-- Rows are made as they are read: a LIMIT ends even the largest count.
SELECT count(*) AS rows FROM (
  SELECT id FROM talvenor_generate(9223372036854775807) LIMIT 3);
