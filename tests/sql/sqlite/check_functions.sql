-- Every scalar function over numbers of every kind and reason. The check
-- digits were worked out by hand with the weighted sum.
CREATE TABLE cases(label TEXT, input);
INSERT INTO cases VALUES
  ('national male', 'A123456789'),
  ('national female', 'B222222228'),
  ('check digit 0', 'Y100000000'),
  ('letter I, code 34', 'I100000003'),
  ('letter O, code 35', 'O200000006'),
  ('lower-case letter', 'z187654324'),
  ('resident, foreign', 'A800000014'),
  ('resident, no household registration', 'A871234560'),
  ('resident, Mainland', 'C899999995'),
  ('resident, Hong Kong or Macao', 'B980000011'),
  ('resident, retired letter', 'L800123459'),
  ('resident-old A', 'AA00000009'),
  ('resident-old B', 'AB12345677'),
  ('resident-old C', 'AC76543213'),
  ('resident-old D', 'BD00000006'),
  ('bad checksum', 'A123456788'),
  ('bad checksum, resident', 'A800000015'),
  ('empty', ''),
  ('too short', 'A12345678'),
  ('too long', 'A1234567890'),
  ('digit first', '1123456789'),
  ('letter at 9', 'A12345678X'),
  ('second E', 'AE12345678'),
  ('full-width digit at 9', 'A12345678０'),
  ('second 3', 'A312345671'),
  ('second 0', 'A012345675'),
  ('NULL', NULL);

SELECT label, talvenor_valid(input) AS valid, talvenor_reason(input) AS reason,
       talvenor_kind(input) AS kind, talvenor_mask(input) AS mask
  FROM cases;

-- The JSON object of talvenor-cli verify --format jsonl, without "line".
SELECT label, talvenor_info(input) AS info FROM cases;

-- It is JSON that SQLite's own functions read.
SELECT label, json_extract(talvenor_info(input), '$.position') AS position,
       json_extract(talvenor_info(input), '$.category') AS category,
       json_extract(talvenor_info(input), '$.notes') AS notes
  FROM cases WHERE input IN ('A871234560', 'L800123459', 'AB12345677',
                             'A12345678０', 'AE12345678');

-- Numbers of any type are checked as the text SQLite writes for them.
SELECT talvenor_reason(1234567890) AS integer_reason,
       talvenor_reason(12.5) AS real_reason,
       talvenor_mask(1234567890) AS integer_mask;

-- Inside SQLite's JSON functions the report nests as an object, not a
-- string.
SELECT json_object('info', talvenor_info('A123456789')) AS nested;
SELECT json_extract(json_array(talvenor_info('AB12345677')), '$[0].kind')
  AS kind_inside_array;
