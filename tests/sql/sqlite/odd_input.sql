-- Any bytes in, a verdict out: invalid UTF-8, NUL bytes, blobs and very
-- long text are checked, never refused.
CREATE TABLE odd(label TEXT, input);
INSERT INTO odd VALUES
  ('lone 0xFF at 1', CAST(X'41FF3233343536373839' AS TEXT)),
  ('cut sequence at 9', CAST(X'413132333435363738E4' AS TEXT)),
  ('NUL at 1 in text', CAST(X'41003233343536373839' AS TEXT)),
  ('NUL at 1 in blob', X'41003233343536373839'),
  ('valid number as blob', X'41313233343536373839'),
  ('NUL bytes only', zeroblob(10)),
  ('empty blob', X''),
  ('eleven bytes, NUL last', X'4131323334353637383900');

SELECT label, typeof(input) AS type, talvenor_valid(input) AS valid,
       talvenor_reason(input) AS reason, talvenor_kind(input) AS kind,
       hex(talvenor_mask(input)) AS mask_hex
  FROM odd;

-- Text out is valid UTF-8 whatever came in: a byte that is not UTF-8 comes
-- back as U+FFFD (EFBFBD), here in the part the mask keeps.
SELECT hex(talvenor_mask(x'ff41313233343536373839')) AS mask_hex,
       hex(talvenor_mask(CAST(x'ff41313233343536373839' AS TEXT))) AS of_text;

-- The report stays valid JSON, with U+FFFD for bytes that are not UTF-8
-- and \u escapes for control characters.
SELECT label, json_valid(talvenor_info(input)) AS json_valid,
       talvenor_info(input) AS info
  FROM odd;

-- A million characters: a verdict, and a mask of the same length.
WITH long(input) AS (SELECT printf('%.*c', 1000000, 'A'))
SELECT talvenor_valid(input) AS valid, talvenor_reason(input) AS reason,
       length(talvenor_mask(input)) AS mask_length,
       substr(talvenor_mask(input), 1, 5) AS mask_head,
       substr(talvenor_mask(input), -5) AS mask_tail,
       json_valid(talvenor_info(input)) AS json_valid
  FROM long;

WITH long(input) AS (SELECT zeroblob(1000000))
SELECT talvenor_valid(input) AS valid, talvenor_reason(input) AS reason,
       json_valid(talvenor_info(input)) AS json_valid
  FROM long;
