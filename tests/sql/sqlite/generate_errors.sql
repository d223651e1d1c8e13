-- Arguments talvenor_generate cannot use: each a clear error, and no rows.
SELECT id FROM talvenor_generate;
SELECT id FROM talvenor_generate(-1);
SELECT id FROM talvenor_generate(2.5);
SELECT id FROM talvenor_generate('many');
SELECT id FROM talvenor_generate(X'01');
SELECT id FROM talvenor_generate(3, 'seed');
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
-- One more than the ten million numbers of one place and gender.
SELECT id FROM talvenor_generate(10000001, 0, 'national', 'A', 'male', 1);
-- It stays an eponymous function: no stored table can be made of it.
CREATE VIRTUAL TABLE stored USING talvenor_generate;
