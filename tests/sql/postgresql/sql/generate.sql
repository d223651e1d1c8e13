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
SELECT (SELECT array_agg((n).id) FROM (SELECT talvenor_generate(3, 11) AS n) AS listed)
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

-- One row per call: a query that reads two rows of a trillion makes two
-- (were the rows stored first, the timeout would cancel it); the plan
-- streams the rows (ProjectSet), with no Function Scan storing them.
SET statement_timeout = '5s';
SELECT * FROM talvenor_generate(1000000000000) LIMIT 2;
SELECT * FROM talvenor_generate_twid(1000000000000, 3, kind => 'resident') LIMIT 2;
SELECT EXISTS (SELECT FROM talvenor_generate(1000000000000, 9) WHERE id LIKE 'Q%') AS found;
RESET statement_timeout;
EXPLAIN (COSTS OFF) SELECT * FROM talvenor_generate(1000000000000) LIMIT 2;
-- Stopping early and starting again gives the same first rows.
SELECT array_agg(id) = (SELECT array_agg(id) FROM (SELECT id FROM talvenor_generate(5, 8)) AS five)
       AS same_start
FROM (SELECT id FROM talvenor_generate(1000000000000, 8) LIMIT 5) AS early;

-- An invalid share, as the other front ends take it: the rows made to fail
-- say why, and the check agrees with every row's valid and reason.
SELECT * FROM talvenor_generate(12, 5, invalid => '50%');
SELECT count(*) AS rows,
       count(*) FILTER (WHERE NOT valid) AS invalid,
       count(*) FILTER (WHERE valid IS DISTINCT FROM talvenor_valid(id)
                           OR reason IS DISTINCT FROM talvenor_reason(id)) AS disagreeing,
       count(DISTINCT reason) AS reasons
FROM talvenor_generate(10000, 6, kind => 'resident', invalid => '0.3');
SELECT count(*) FILTER (WHERE NOT valid) AS invalid FROM talvenor_generate(100, 1, invalid => '0');
SELECT * FROM talvenor_generate(3, 1, invalid => '1.5');
SELECT * FROM talvenor_generate(3, 1, invalid => '10');

-- Several places add up, as a place given again does on the command line:
-- a letter and a name, in place and places alike.
SELECT left(id, 1) AS letter, count(*)
FROM talvenor_generate(3000, 2, place => 'A', places => ARRAY['臺中市', 'z'])
GROUP BY 1 ORDER BY 1;
SELECT left(id::text, 1) AS letter, count(*)
FROM talvenor_generate_twid(2000, 2, kind => 'resident', places => ARRAY['E', 'F'], "unique" => true)
GROUP BY 1 ORDER BY 1;
SELECT count(*) FROM talvenor_generate(3, places => ARRAY['A', 'Atlantis']);
SELECT count(*) FROM talvenor_generate(3, places => ARRAY[]::text[]);
-- A unique batch may take every number of all its places, and no more:
-- two letters of men are 20,000,000 numbers.
SELECT count(*) FROM talvenor_generate(20000001, 4, places => ARRAY['A', 'B'],
                                       gender => 'male', "unique" => true);
SELECT count(*) FROM talvenor_generate(20000001, 4, place => 'A', gender => 'male', "unique" => true);
