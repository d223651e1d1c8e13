-- Ten million generated numbers, a known subset of them spoilt, counted by
-- a parallel plan that runs the functions in the workers.
CREATE EXTENSION talvenor;

-- Every 1000th number gets a wrong check digit (the digit plus one): 10,000
-- bad-checksum numbers among 9,990,000 valid ones.
CREATE UNLOGGED TABLE numbers AS
SELECT CASE WHEN n % 1000 = 0
            THEN left(id, 9) || ((right(id, 1)::int + 1) % 10)::text
            ELSE id END AS id
FROM talvenor_generate(10000000, 2024) WITH ORDINALITY AS g(id, valid, reason, n);
ANALYZE numbers;

-- Parallel plans cost nothing extra in this session, so the planner takes
-- one whenever the functions allow it.
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 2;

EXPLAIN (COSTS OFF)
SELECT count(*) AS numbers,
       count(*) FILTER (WHERE talvenor_valid(id)) AS valid,
       count(*) FILTER (WHERE talvenor_reason(id) = 'bad-checksum') AS bad_checksum,
       count(*) FILTER (WHERE talvenor_kind(id) = 'national') AS national
FROM numbers;
SELECT count(*) AS numbers,
       count(*) FILTER (WHERE talvenor_valid(id)) AS valid,
       count(*) FILTER (WHERE talvenor_reason(id) = 'bad-checksum') AS bad_checksum,
       count(*) FILTER (WHERE talvenor_kind(id) = 'national') AS national
FROM numbers;

-- The bad ones, found by a parallel scan with the check in its filter.
EXPLAIN (COSTS OFF)
SELECT id FROM numbers WHERE NOT talvenor_valid(id);
SELECT count(*) AS listed, count(*) FILTER (WHERE talvenor_info(id)->>'position' = '9') AS at_check_digit
FROM (SELECT id FROM numbers WHERE NOT talvenor_valid(id)) AS bad;

-- The workers did start and ran the functions.
DO $$
DECLARE
  plan json;
BEGIN
  EXECUTE 'EXPLAIN (ANALYZE, FORMAT JSON)
           SELECT count(*) FILTER (WHERE talvenor_valid(id)) FROM numbers' INTO plan;
  RAISE NOTICE 'workers launched: %', plan->0->'Plan'->'Plans'->0->>'Workers Launched';
END $$;
