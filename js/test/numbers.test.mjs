// The other numbers (統一編號 and the numbers checked by form alone) and
// masking's two acts, against the tables of cases every front end runs:
// tests/cases/business_numbers.tsv and tests/cases/mask.tsv.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { talvenor } from './package.mjs';

const { ubn, checkNumber, normaliseNumber, mask, maskId } = talvenor;
const casesDir = join(dirname(fileURLToPath(import.meta.url)), '../../tests/cases');

function unescaped(field) {
  return field.replace(/\\(.)/g, (_, c) => ({ n: '\n', r: '\r', t: '\t' })[c] ?? c);
}

// The rows of a table, each a list of fields (comments left out).
function rows(name) {
  return readFileSync(join(casesDir, name), 'utf8').split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => line.split('\t'));
}

test('ubn checks every shared case as the rules do', () => {
  const cases = rows('business_numbers.tsv');
  assert.ok(cases.length > 20);
  for (const [input, valid, legacy, reason, position] of cases) {
    const text = unescaped(input);
    const expected = {
      input: text,
      type: 'ubn',
      valid: valid === 'true',
      reason,
      position: position === '-' ? null : Number(position),
      legacy: legacy === 'true',
    };
    assert.deepEqual(ubn.check(text), expected, JSON.stringify(text));
    assert.deepEqual(checkNumber(text, { type: 'ubn' }), expected, JSON.stringify(text));
    assert.equal(ubn.isValid(text), expected.valid, JSON.stringify(text));
  }
});

test('mask and maskId give every shared masking case', () => {
  const cases = rows('mask.tsv');
  assert.ok(cases.length > 10);
  for (const [act, keep, scope, input, expected] of cases) {
    const text = unescaped(input);
    if (act === 'id') {
      assert.equal(maskId(text, { keep }), unescaped(expected), JSON.stringify(text));
    } else {
      assert.equal(act, 'text');
      assert.equal(mask(text, { keep, validOnly: scope === 'valid-only' }), unescaped(expected), JSON.stringify(text));
    }
  }
  assert.equal(maskId('A123456789'), 'A12****789');
});

test('the other types, normalising as suits each, and their refusals', () => {
  assert.deepEqual(talvenor.numberTypes, ['id', 'ubn', 'invoice', 'citizen-certificate', 'mobile-barcode', 'donation-code']);
  assert.equal(checkNumber('DA47485318', { type: 'invoice' }).valid, true);
  assert.equal(checkNumber('A123456789').valid, true);
  assert.equal(checkNumber('A123456789').legacy, null);
  assert.deepEqual(checkNumber('/AB+-.1', { type: 'mobile-barcode' }), {
    input: '/AB+-.1', type: 'mobile-barcode', valid: false, reason: 'wrong-length', position: null, legacy: null,
  });
  assert.equal(normaliseNumber(' /ab-c.1+2 ', { type: 'mobile-barcode' }), '/AB-C.1+2');
  assert.equal(ubn.normalise('２２０９-９１３１'), '22099131');
  assert.equal(ubn.isValid(' 2209 9131', { normalise: true }), true);
  assert.equal(ubn.check(' 2209 9131', { normalise: true }).input, ' 2209 9131');
  assert.throws(() => checkNumber('1', { type: 'vat' }), /type the string "vat" is none of id, ubn/);
  assert.throws(() => ubn.check('1', { type: 'id' }), /has no option "type"/);
  assert.throws(() => mask('x', { validOnly: 'yes' }), TypeError);
});

test('ubn.generate gives valid numbers, the same for the same seed', () => {
  const numbers = ubn.generate({ count: 2000, seed: 42 });
  assert.equal(numbers.length, 2000);
  // The same seed gives the same numbers in every front end.
  assert.deepEqual(numbers.slice(0, 3), ['33993103', '20490183', '07305376']);
  assert.deepEqual(ubn.generate({ count: 5, seed: '42' }), numbers.slice(0, 5));
  assert.ok(numbers.every((number) => ubn.isValid(number)));
  assert.ok(numbers.some((number) => !ubn.check(number).legacy));
  const legacy = ubn.generate({ count: 2000, seed: 42n, legacyOnly: true });
  assert.ok(legacy.every((number) => ubn.check(number).legacy));
  assert.equal(ubn.generate({ count: 3 }).length, 3);
  assert.throws(() => ubn.generate({ count: -1 }), RangeError);
  assert.throws(() => ubn.generate({ count: 10_000_001 }), /more than the 10000000/);
  assert.throws(() => ubn.generate({ count: 1, seed: 'x' }), RangeError);
  assert.throws(() => ubn.generate({}), /options.count/);
});
