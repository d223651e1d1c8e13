-- A database made with version 1.1 updates to 1.2 in place: its rows stay,
-- twid arrives, and a talvenor_id column converts to twid.
CREATE EXTENSION talvenor VERSION '1.1';
CREATE TABLE people (name text, id talvenor_id);
INSERT INTO people VALUES ('ann', 'A123456789'), ('bob', 'b123456780'), ('cy', NULL);
SELECT 'A123456789'::twid;
-- Before the update, the library serves 1.1's talvenor_generate (a bigint
-- seed) with the rules' arguments: the same rows as after it.
CREATE TABLE before_update AS SELECT array_agg(id) AS ids FROM talvenor_generate(100, 42, 'national', 'A');
SELECT * FROM talvenor_generate(3, -1);
ALTER EXTENSION talvenor UPDATE;
SELECT ids = (SELECT array_agg(id) FROM talvenor_generate(100, 42, 'national', 'A')) AS same_rows
FROM before_update;
SELECT extversion FROM pg_extension WHERE extname = 'talvenor';
ALTER TABLE people ALTER COLUMN id TYPE twid;
SELECT name, id, talvenor_kind(id) AS kind FROM people ORDER BY name;

-- The updated extension holds exactly the objects of a new one.
SELECT count(*) AS objects,
       md5(string_agg(pg_describe_object(classid, objid, objsubid), ',' ORDER BY 1)) AS listed
FROM pg_depend
WHERE refclassid = 'pg_extension'::regclass AND deptype = 'e'
  AND refobjid = (SELECT oid FROM pg_extension WHERE extname = 'talvenor');
CREATE DATABASE upgrade_fresh;
\c upgrade_fresh
CREATE EXTENSION talvenor;
SELECT count(*) AS objects,
       md5(string_agg(pg_describe_object(classid, objid, objsubid), ',' ORDER BY 1)) AS listed
FROM pg_depend
WHERE refclassid = 'pg_extension'::regclass AND deptype = 'e'
  AND refobjid = (SELECT oid FROM pg_extension WHERE extname = 'talvenor');
