-- In a UTF-16 database SQLite hands the functions UTF-8, so the verdicts,
-- positions and names are those of any other database.
PRAGMA encoding = 'UTF-16le';
CREATE TABLE t(id TEXT);
INSERT INTO t VALUES ('A123456789'), ('A12345678０'), ('臺北A1234567'),
  ('b980000011');
SELECT id, talvenor_valid(id) AS valid, talvenor_reason(id) AS reason,
       talvenor_mask(id) AS mask,
       json_extract(talvenor_info(id), '$.position') AS position
  FROM t;
SELECT count(*) AS rows, sum(talvenor_valid(id)) AS valid
  FROM talvenor_generate(100, 1, 'resident', '臺北市');
-- Text out is valid UTF-16: a byte that is not UTF-8 in a blob comes back
-- as U+FFFD (FDFF in UTF-16le).
SELECT hex(talvenor_mask(x'ff41313233343536373839')) AS mask_hex;
SELECT talvenor_normalise(' ａ１２３-４５６ ７８９ ') AS normalised,
       hex(talvenor_normalise(x'ff61')) AS normalised_hex;
PRAGMA encoding;
