-- pg_dump and pg_restore of a table with a twid key, an index and a
-- talvenor_id column: the restored rows and indexes equal the dumped ones.
CREATE EXTENSION talvenor;
CREATE TABLE people (id twid PRIMARY KEY, typed talvenor_id, name text);
INSERT INTO people
SELECT id, lower(id::text), 'person ' || row_number() OVER ()
FROM talvenor_generate_twid(5000, 8, 'resident', "unique" => true);
CREATE INDEX people_typed ON people (typed);
SELECT count(*), md5(string_agg(id || ' ' || typed || ' ' || name, ',' ORDER BY id)) AS rows
FROM people;

\setenv PGHOST :pg_host
\setenv PGPORT :pg_port
\setenv PGUSER postgres
\setenv PG_BINDIR :pg_bindir
\setenv DUMP_FILE :pg_host/dump.pgdump
\! "$PG_BINDIR/pg_dump" -Fc -d dump -f "$DUMP_FILE"
CREATE DATABASE dump_restored;
\! "$PG_BINDIR/pg_restore" --exit-on-error -d dump_restored "$DUMP_FILE"
\c dump_restored
SELECT count(*), md5(string_agg(id || ' ' || typed || ' ' || name, ',' ORDER BY id)) AS rows
FROM people;
SELECT indexname, indexdef FROM pg_indexes WHERE tablename = 'people' ORDER BY 1;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT name FROM people WHERE id = 'F800000000';
INSERT INTO people VALUES ((SELECT id FROM people ORDER BY id LIMIT 1), 'A123456789', 'again');
INSERT INTO people VALUES ('A123456788', 'A123456789', 'bad');
