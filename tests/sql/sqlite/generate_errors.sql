-- Arguments talvenor_generate cannot use: each a clear error, and no rows.
SELECT id FROM talvenor_generate;
SELECT id FROM talvenor_generate(-1);
SELECT id FROM talvenor_generate(2.5);
SELECT id FROM talvenor_generate('many');
SELECT id FROM talvenor_generate(X'01');
SELECT id FROM talvenor_generate(3, 'seed');
-- Seeds are 0 to 2^64 - 1 in every front end: -1 is not the largest.
SELECT id FROM talvenor_generate(3, -1);
SELECT id FROM talvenor_generate(3, '18446744073709551616');
SELECT id FROM talvenor_generate(3, 0, 'passport');
SELECT id FROM talvenor_generate(3, 0, 'National');
SELECT id FROM talvenor_generate(3, 0, X'6E6174696F6E616C00');
SELECT id FROM talvenor_generate(3, 0, 'national', 'Atlantis');
SELECT id FROM talvenor_generate(3, 0, 'national', '');
SELECT id FROM talvenor_generate(3, 0, 'national', 'AB');
SELECT id FROM talvenor_generate(3, 0, 'national', '1');
SELECT id FROM talvenor_generate(3, 0, 'national',
  'a place name far longer than any that exists in the table');
SELECT id FROM talvenor_generate(3, 0, 'national', NULL, 'other');
SELECT id FROM talvenor_generate(3, 0, 'national', NULL, NULL, 'yes');
SELECT id FROM talvenor_generate(3, 0, 'national', NULL, NULL, 2);
-- A name that is the start of two places' names, a name whose letter is
-- retired.
SELECT id FROM talvenor_generate(3, 0, 'national', '新竹');
SELECT id FROM talvenor_generate(3, 0, 'national', '陽明山管理局');
SELECT id FROM talvenor_generate(3, 0, 'resident', NULL, NULL, 0, 'alien');
SELECT id FROM talvenor_generate(3, 0, 'national', NULL, NULL, 0, 'foreign');
SELECT id FROM talvenor_generate(3, 0, 'national', NULL, NULL, 0, NULL, 1.5);
SELECT id FROM talvenor_generate(3, 0, 'national', NULL, NULL, 0, NULL, '10');
-- One more than the ten million numbers of one place and gender.
SELECT id FROM talvenor_generate(10000001, 0, 'national', 'A', 'male', 1);
-- It stays an eponymous function: no stored table can be made of it.
CREATE VIRTUAL TABLE stored USING talvenor_generate;
