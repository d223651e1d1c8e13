-- Bytes that are not UTF-8 and databases that are not UTF-8.
CREATE EXTENSION talvenor;

-- A SQL_ASCII database stores any bytes: invalid UTF-8 gets a verdict, and
-- the JSON shows it as U+FFFD.
CREATE DATABASE talvenor_sql_ascii TEMPLATE template0 ENCODING 'SQL_ASCII';
\c talvenor_sql_ascii
CREATE EXTENSION talvenor;
CREATE TABLE raw (label text, input text);
INSERT INTO raw VALUES
  ('bad byte in place of a digit', convert_from('\x413132ff363738393031'::bytea, 'SQL_ASCII')),
  ('nine bytes, one invalid',      convert_from('\x413132ff3536373839'::bytea, 'SQL_ASCII')),
  ('ten bytes, one invalid',       convert_from('\x41313233343536373880'::bytea, 'SQL_ASCII')),
  ('lone lead byte first',         convert_from('\xe4313233343536373839'::bytea, 'SQL_ASCII')),
  ('valid',                        'A123456789');
SELECT label, talvenor_valid(input) AS valid, talvenor_reason(input) AS reason,
       talvenor_kind(input) AS kind,
       talvenor_info(input)->>'input' AS json_input,
       talvenor_info(input)->>'position' AS position
FROM raw ORDER BY label;
SELECT label, encode(convert_to(talvenor_mask(input), 'SQL_ASCII'), 'hex') AS mask_bytes,
       encode(convert_to(talvenor_normalise(' ' || input), 'SQL_ASCII'), 'hex') AS normalised_bytes
FROM raw ORDER BY label;

-- An EUC_TW database: text is converted to UTF-8 for the rules, and place
-- names come back in the database's encoding.
\c postgres
CREATE DATABASE talvenor_euc_tw TEMPLATE template0 ENCODING 'EUC_TW';
\c talvenor_euc_tw
SET client_encoding = 'UTF8';
CREATE EXTENSION talvenor;
SELECT talvenor_info('A123456789')->>'place' AS place,
       talvenor_info('A123456789')->>'current_place' AS current_place,
       talvenor_reason('台123456789') AS reason_of_han,
       talvenor_mask('台123456789') AS mask_of_han;
SELECT left(id, 1) AS letter, count(*) > 0 AS drawn
FROM talvenor_generate(1000, 1, 'national', '臺中市') GROUP BY 1 ORDER BY 1;
SELECT talvenor_normalise('ａ１２３－４５６　７８９') AS normalised;
SELECT talvenor_place(id) AS place, talvenor_current_place(id) AS current_place,
       talvenor_info(id)->>'current_place' AS info_place
FROM (VALUES ('F800000000'::twid)) AS numbers (id);
SELECT * FROM talvenor_generate(1, 0, 'national', '台北');

-- A LATIN1 database: every text that comes back is LATIN1 text, or an
-- error when a place name has no LATIN1 form; none is left half-converted.
\c postgres
CREATE DATABASE talvenor_latin1 TEMPLATE template0 ENCODING 'LATIN1' LOCALE 'C';
\c talvenor_latin1
SET client_encoding = 'UTF8';
CREATE EXTENSION talvenor;
SELECT talvenor_mask('Ä12345678é') AS mask, talvenor_reason('Ä12345678é') AS reason,
       talvenor_info('Ä12345678é')->>'input' AS json_input,
       talvenor_kind('F800000000'::twid) AS kind;
SELECT talvenor_place('F800000000'::twid);
SELECT talvenor_info('F800000000'::twid);
SELECT 'Ä12345678é'::twid;
