-- talvenor_generate: reproducible, valid, filtered as asked, unique on
-- request, and clear about arguments it cannot honour.
CREATE EXTENSION talvenor;

-- The same arguments give the same rows; another seed gives others.
SELECT (SELECT array_agg(id) FROM talvenor_generate(20, 42))
     = (SELECT array_agg(id) FROM talvenor_generate(20, 42)) AS same_seed_same_rows,
       (SELECT array_agg(id) FROM talvenor_generate(20, 42))
     = (SELECT array_agg(id) FROM talvenor_generate(20, 43)) AS other_seed_same_rows;
SELECT (SELECT array_agg(id) FROM talvenor_generate(5))
     = (SELECT array_agg(id) FROM talvenor_generate(5, 0, 'national', NULL, NULL, false))
       AS defaults_are_seed_0_national;
SELECT count(*) AS numbers, count(*) FILTER (WHERE talvenor_valid(id)) AS valid,
       count(*) FILTER (WHERE talvenor_kind(id) = 'national') AS national,
       count(DISTINCT left(id, 1)) > 1 AS several_letters
FROM talvenor_generate(10000, 7);

-- Place as a letter (either case) or a name, gender, kind.
SELECT count(*) FILTER (WHERE id LIKE 'A%') AS letter_a FROM talvenor_generate(100, 1, 'national', 'A');
SELECT count(*) FILTER (WHERE id LIKE 'Z%') AS letter_z FROM talvenor_generate(100, 1, 'national', 'z');
SELECT left(id, 1) AS letter, count(*) > 0 AS drawn
FROM talvenor_generate(1000, 1, 'national', '臺中市') GROUP BY 1 ORDER BY 1;
SELECT substr(id, 2, 1) AS second, count(*) FROM talvenor_generate(100, 3, gender => 'female') GROUP BY 1;
SELECT substr(id, 2, 1) AS second, count(*) FROM talvenor_generate(100, 3, gender => 'male') GROUP BY 1;
SELECT talvenor_kind(id) AS kind, substr(id, 2, 1) AS second, count(*)
FROM talvenor_generate(100, 3, 'resident', gender => 'male') GROUP BY 1, 2;
SELECT talvenor_kind(id) AS kind, count(*) FROM talvenor_generate(100, 3, 'resident-old') GROUP BY 1;

-- The arguments as every front end reads them: a place name means its
-- letters still issued (臺北市: A, not Y), a retired letter comes only by
-- itself; gender any; a category; seeds up to 2^64 - 1, none below 0.
SELECT left(id, 1) AS letter, count(*) FROM talvenor_generate(1000, 42, 'national', '臺北市') GROUP BY 1;
SELECT left(id, 1) AS letter, count(*) FROM talvenor_generate(10, 42, 'national', 'Y') GROUP BY 1;
SELECT (SELECT array_agg(id) FROM talvenor_generate(50, 3, gender => 'any'))
     = (SELECT array_agg(id) FROM talvenor_generate(50, 3)) AS any_is_either;
SELECT substr(id, 3, 1) AS third, count(*)
FROM talvenor_generate(100, 3, 'resident', category => 'mainland') GROUP BY 1;
SELECT count(DISTINCT id) AS distinct_numbers FROM talvenor_generate(100, 18446744073709551615);
SELECT * FROM talvenor_generate(3, -1);
SELECT * FROM talvenor_generate(3, 18446744073709551616);
SELECT * FROM talvenor_generate(3, 0, 'national', category => 'mainland');
SELECT * FROM talvenor_generate(3, 0, 'national', '陽明山管理局');

-- Unique: 200,000 numbers from one letter and gender, none twice.
SELECT count(*) AS numbers, count(DISTINCT id) AS distinct_numbers
FROM talvenor_generate(200000, 9, 'national', 'A', 'male', true);
SELECT count(*) AS numbers, count(DISTINCT id) AS distinct_numbers
FROM talvenor_generate(5, "unique" => true);

-- Counts of nothing.
SELECT count(*) FROM talvenor_generate(0);
SELECT count(*) FROM talvenor_generate(NULL);
SELECT count(*) FROM talvenor_generate(3, NULL, NULL, NULL, NULL, NULL);

-- In the select list as well as in FROM.
SELECT (SELECT array_agg(n) FROM (SELECT talvenor_generate(3, 11) AS n) AS listed)
     = (SELECT array_agg(id) FROM talvenor_generate(3, 11)) AS same_rows;

-- Arguments it cannot honour.
SELECT * FROM talvenor_generate(-1);
SELECT * FROM talvenor_generate(3, 0, 'passport');
SELECT * FROM talvenor_generate(3, 0, 'national', 'Atlantis');
SELECT * FROM talvenor_generate(3, 0, 'national', '');
SELECT * FROM talvenor_generate(3, 0, 'national', NULL, 'other');
SELECT * FROM talvenor_generate(10000001, 0, 'national', 'A', 'male', true);

-- An error while generating (here a cancel by statement_timeout) ends the
-- call cleanly: the session goes on and the next call is the same as ever.
SET statement_timeout = '200ms';
SELECT count(*) FROM talvenor_generate(2000000000);
RESET statement_timeout;
BEGIN;
SAVEPOINT before;
SELECT count(*) FROM talvenor_generate(3, 0, 'passport');
ROLLBACK TO SAVEPOINT before;
SELECT count(*) AS numbers, count(*) FILTER (WHERE talvenor_valid(id)) AS valid
FROM talvenor_generate(1000, 42);
COMMIT;
