-- Every check function over a table of texts: valid numbers of each kind,
-- one text for each reason, NULL, empty, long and multibyte text.
CREATE EXTENSION talvenor;
SELECT extversion FROM pg_extension WHERE extname = 'talvenor';

CREATE TABLE cases (label text, input text);
INSERT INTO cases VALUES
  ('null',               NULL),
  ('empty',              ''),
  ('national',           'A123456789'),
  ('lower-case',         'a123456789'),
  ('female',             'B234567894'),
  ('resident',           'A800000005'),
  ('checksum',           'A123456788'),
  ('nine',               'A12345678'),
  ('eleven',             'A1234567890'),
  ('digit first',        '1123456789'),
  ('letter late',        'A1234X6789'),
  ('second 0',           'A023456789'),
  ('second 5',           'A523456789'),
  ('resident-old',       'AB23456789'),
  ('han first',          '台123456789'),
  ('full-width',         'Ａ123456789'),
  ('space inside',       'A12345 789'),
  ('long',               repeat('A123456789', 100000));

SELECT label, talvenor_valid(input) AS valid, talvenor_reason(input) AS reason,
       talvenor_kind(input) AS kind, talvenor_mask(input) AS mask
FROM cases WHERE label <> 'long' ORDER BY label;

-- A megabyte of text: a verdict, and a mask as long as the text.
SELECT talvenor_valid(input), talvenor_reason(input), talvenor_kind(input),
       length(talvenor_mask(input)) AS mask_length,
       left(talvenor_mask(input), 5) AS mask_head
FROM cases WHERE label = 'long';

-- Generated numbers of every kind are valid and of that kind.
SELECT kind, count(*) AS numbers,
       count(*) FILTER (WHERE talvenor_valid(id)) AS valid,
       count(*) FILTER (WHERE talvenor_kind(id) = kind) AS of_kind
FROM unnest(ARRAY['national', 'resident', 'resident-old']) AS kind,
     talvenor_generate(1000, 5, kind)
GROUP BY kind ORDER BY kind;

-- talvenor_info: the JSON object of talvenor-cli, as jsonb.
SELECT talvenor_info('a123456789');
SELECT talvenor_info('A123456788');
SELECT talvenor_info('');
SELECT talvenor_info(E'A12\t456789');
SELECT jsonb_typeof(talvenor_info(input)) AS type,
       talvenor_info(input)->>'reason' AS reason,
       length(talvenor_info(input)->>'input') AS input_length
FROM cases WHERE label = 'long';
SELECT label FROM cases
WHERE talvenor_info(input)->>'reason' IS DISTINCT FROM talvenor_reason(input)
   OR (talvenor_info(input)->>'valid')::boolean IS DISTINCT FROM talvenor_valid(input)
   OR talvenor_info(input)->>'kind' IS DISTINCT FROM talvenor_kind(input);

-- NULL in, NULL out.
SELECT talvenor_valid(NULL) IS NULL AS valid, talvenor_reason(NULL) IS NULL AS reason,
       talvenor_kind(NULL) IS NULL AS kind, talvenor_info(NULL) IS NULL AS info,
       talvenor_mask(NULL) IS NULL AS mask, talvenor_check_id(NULL) IS NULL AS check_id;

-- What the server knows of the functions: the planner may run them in
-- parallel workers, fold them and use them in indexes.
SELECT p.proname, p.provolatile, p.proparallel, p.proisstrict, p.proretset, p.procost,
       pg_get_function_result(p.oid) AS result
FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid
JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'talvenor'
ORDER BY p.proname, pg_get_function_identity_arguments(p.oid);

-- Relocatable: the functions and the domain move with the schema.
CREATE SCHEMA moved;
ALTER EXTENSION talvenor SET SCHEMA moved;
SELECT moved.talvenor_valid('A123456789'), 'A123456789'::moved.talvenor_id;
DROP EXTENSION talvenor CASCADE;
CREATE EXTENSION talvenor;
SELECT talvenor_valid('A123456789');

-- talvenor_normalise: what copying from documents brings along goes, full
-- width becomes ASCII, a-z A-Z; anything else stays. NULL gives NULL.
SELECT label, talvenor_normalise(input) AS normalised,
       talvenor_valid(talvenor_normalise(input)) AS valid
FROM (VALUES
  ('spaces and hyphens', '  a123-456 789  '),
  ('full width', 'Ａ１２３４５６７８９'),
  ('full-width lower case', 'ａ123456789'),
  ('invisible characters', U&'A12\200B345\FEFF6789\00A0'),
  ('dashes and ideographic space', U&'A12\2013345\3000678\22129'),
  ('other letters stay', 'Ä12345678é'),
  ('empty', '')) AS cases (label, input);
SELECT talvenor_normalise(NULL) IS NULL AS null_in_null_out;
SELECT talvenor_normalise(' f800-000-000 ')::twid AS id;
