-- A table sharded by hash of a twid column over two servers, each
-- partition a postgres_fdw foreign table, loaded through the coordinator.
-- Each shard: the extension, and its partition as a plain table.
\c postgres postgres 127.0.0.1 :shard1_port
CREATE EXTENSION talvenor;
CREATE TABLE entries_1 (id twid PRIMARY KEY, typed text);
\c postgres postgres 127.0.0.1 :shard2_port
CREATE EXTENSION talvenor;
CREATE TABLE entries_2 (id twid PRIMARY KEY, typed text);

-- The coordinator: the shards as foreign servers that list the extension,
-- so that its functions and operators are shipped to them.
\c postgres postgres 127.0.0.1 :coordinator_port
CREATE EXTENSION talvenor;
CREATE EXTENSION postgres_fdw;
CREATE SERVER shard1 FOREIGN DATA WRAPPER postgres_fdw OPTIONS (
  host '127.0.0.1', port :'shard1_port', dbname 'postgres',
  extensions 'talvenor', batch_size '1000', async_capable 'true');
CREATE SERVER shard2 FOREIGN DATA WRAPPER postgres_fdw OPTIONS (
  host '127.0.0.1', port :'shard2_port', dbname 'postgres',
  extensions 'talvenor', batch_size '1000', async_capable 'true');
CREATE USER MAPPING FOR postgres SERVER shard1 OPTIONS (user 'postgres');
CREATE USER MAPPING FOR postgres SERVER shard2 OPTIONS (user 'postgres');
CREATE TABLE entries (id twid NOT NULL, typed text) PARTITION BY HASH (id);
CREATE FOREIGN TABLE entries_1 PARTITION OF entries
  FOR VALUES WITH (MODULUS 2, REMAINDER 0) SERVER shard1;
CREATE FOREIGN TABLE entries_2 PARTITION OF entries
  FOR VALUES WITH (MODULUS 2, REMAINDER 1) SERVER shard2;

-- 300,000 numbers of every kind, each with the text as typed: most as
-- they are, some in lower case, with a wrong check digit, a digit short,
-- a trailing space or a letter in place of a digit. The same rows are kept
-- on the coordinator alone, as one server would hold them.
CREATE TABLE one_server AS
SELECT id, CASE n % 20
             WHEN 0 THEN lower(id::text)
             WHEN 1 THEN left(id::text, 9) || (right(id::text, 1)::int + 1) % 10
             WHEN 2 THEN left(id::text, 9)
             WHEN 3 THEN id::text || ' '
             WHEN 4 THEN left(id::text, 4) || 'X' || substr(id::text, 6)
             ELSE id::text
           END AS typed
FROM (SELECT id, row_number() OVER () AS n FROM (
        SELECT id FROM talvenor_generate_twid(200000, 21, 'national', "unique" => true)
        UNION ALL SELECT id FROM talvenor_generate_twid(60000, 22, 'resident', "unique" => true)
        UNION ALL SELECT id FROM talvenor_generate_twid(40000, 23, 'resident-old', "unique" => true)
      ) AS numbers) AS numbered;
INSERT INTO entries SELECT * FROM one_server;
ANALYZE one_server;
ANALYZE entries;
SELECT (SELECT count(*) FROM entries_1) AS on_shard1, (SELECT count(*) FROM entries_2) AS on_shard2;

-- (a) Counts by reason, kind and place over the shards equal those of the
-- same rows on one server.
SELECT talvenor_reason(typed) AS reason, count(*) FROM entries GROUP BY 1 ORDER BY 1;
SELECT talvenor_kind(id) AS kind, count(*) FROM entries GROUP BY 1 ORDER BY 1;
WITH sharded AS (
  SELECT talvenor_reason(typed) AS reason, talvenor_kind(id) AS kind,
         talvenor_current_place(id) AS place, count(*) FROM entries GROUP BY 1, 2, 3
), alone AS (
  SELECT talvenor_reason(typed) AS reason, talvenor_kind(id) AS kind,
         talvenor_current_place(id) AS place, count(*) FROM one_server GROUP BY 1, 2, 3
)
SELECT (SELECT count(*) FROM sharded) AS groups,
       (SELECT count(*) FROM (TABLE sharded EXCEPT ALL TABLE alone) AS d) AS only_sharded,
       (SELECT count(*) FROM (TABLE alone EXCEPT ALL TABLE sharded) AS d) AS only_alone;

-- (b) Filters on talvenor_valid, on twid accessors and on twid order run on
-- the shards, inside their Remote SQL.
EXPLAIN (VERBOSE, COSTS OFF)
SELECT id, typed FROM entries
WHERE NOT talvenor_valid(typed) AND talvenor_reason(typed) <> 'wrong-length';
SELECT (SELECT count(*) FROM entries
        WHERE NOT talvenor_valid(typed) AND talvenor_reason(typed) <> 'wrong-length')
     = (SELECT count(*) FROM one_server
        WHERE NOT talvenor_valid(typed) AND talvenor_reason(typed) <> 'wrong-length') AS same_invalid;
EXPLAIN (VERBOSE, COSTS OFF)
SELECT id FROM entries
WHERE talvenor_info(id) @> '{"kind": "resident", "current_place": "臺北市"}'
  AND talvenor_category(id) IS NOT NULL AND id < 'F800000000';
SELECT count(*) FROM entries
WHERE talvenor_info(id) @> '{"kind": "resident", "current_place": "臺北市"}'
  AND talvenor_category(id) IS NOT NULL AND id < 'F800000000';
-- A text comparison on an accessor stays on the coordinator: postgres_fdw
-- 15 ships a comparison of text only when its collation comes from a
-- column of the foreign table, and a twid has none. The count is the same.
EXPLAIN (VERBOSE, COSTS OFF)
SELECT id FROM entries
WHERE talvenor_kind(id) = 'resident' AND talvenor_current_place(id) = '臺北市'
  AND id < 'F800000000';
SELECT count(*) FROM entries
WHERE talvenor_kind(id) = 'resident' AND talvenor_current_place(id) = '臺北市'
  AND id < 'F800000000';
-- Grouping by an accessor: each shard sorts by it (postgres_fdw 15 sends
-- no partial aggregates), and the coordinator counts the sorted rows.
EXPLAIN (VERBOSE, COSTS OFF)
SELECT talvenor_gender(id) AS gender, count(*) FROM entries GROUP BY 1;
SELECT talvenor_gender(id) AS gender, count(*) FROM entries GROUP BY 1 ORDER BY 1;
