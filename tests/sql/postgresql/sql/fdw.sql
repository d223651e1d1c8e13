-- The functions run where the rows are: postgres_fdw ships a filter or an
-- aggregate that uses them to the remote server once the server lists the
-- extension, the same push-down a sharding layer relies on.
CREATE EXTENSION talvenor;
CREATE EXTENSION postgres_fdw;
CREATE DATABASE fdw_remote;
\c fdw_remote
CREATE EXTENSION talvenor;
CREATE TABLE numbers AS SELECT id FROM talvenor_generate(1000, 5);
INSERT INTO numbers VALUES ('A123456788'), ('A1234'), ('');
CREATE TABLE people (name text, id talvenor_id);
\c fdw
CREATE SERVER remote FOREIGN DATA WRAPPER postgres_fdw
  OPTIONS (host :'pg_host', port :'pg_port', dbname 'fdw_remote', extensions 'talvenor');
CREATE USER MAPPING FOR postgres SERVER remote OPTIONS (user 'postgres');
IMPORT FOREIGN SCHEMA public LIMIT TO (numbers) FROM SERVER remote INTO public;

EXPLAIN (VERBOSE, COSTS OFF)
SELECT id, talvenor_reason(id) FROM numbers WHERE NOT talvenor_valid(id);
SELECT id, talvenor_reason(id) FROM numbers WHERE NOT talvenor_valid(id) ORDER BY id;
EXPLAIN (VERBOSE, COSTS OFF)
SELECT count(*) FILTER (WHERE talvenor_valid(id)) AS valid, count(*) AS numbers FROM numbers;
SELECT count(*) FILTER (WHERE talvenor_valid(id)) AS valid, count(*) AS numbers FROM numbers;

-- Without the extension named, the server fetches every row and filters
-- here.
ALTER SERVER remote OPTIONS (DROP extensions);
EXPLAIN (VERBOSE, COSTS OFF)
SELECT id FROM numbers WHERE NOT talvenor_valid(id);

-- Plain text here, talvenor_id there: the remote server checks its
-- domain, and its error comes back whole.
CREATE FOREIGN TABLE people (name text, id text) SERVER remote;
INSERT INTO people VALUES ('ann', 'A123456789');
INSERT INTO people VALUES ('bob', 'A123456788');
SELECT * FROM people;
