import assert from 'node:assert/strict';
import { test } from 'node:test';

import { talvenor } from './package.mjs';

const { generate, check } = talvenor;

test('generate honours every option', () => {
  const rows = generate({ count: 3000, kind: 'resident', place: 'F', gender: 'male', category: 'foreign', seed: 5, unique: true });
  assert.equal(new Set(rows).size, rows.length);
  for (const row of rows) {
    const report = check(row);
    assert.equal(report.valid, true, row);
    assert.deepEqual([report.kind, report.letter, report.gender, report.category], ['resident', 'F', 'male', 'foreign'], row);
  }
  // Without a seed, a fresh one each call.
  assert.notDeepEqual(generate({ count: 20 }), generate({ count: 20 }));
  // A share made invalid, spread evenly, every reason in turn.
  const reasons = generate({ count: 120, seed: 1, invalid: '50%' }).map((row) => check(row).reason);
  assert.equal(reasons.filter((reason) => reason !== 'ok').length, 60);
  assert.deepEqual(new Set(reasons), new Set(['ok', 'empty', 'wrong-length', 'bad-letter', 'bad-form', 'impossible-second', 'bad-checksum']));
});

test('generate refuses bad options with the rules\' wording', () => {
  const refusals = [
    [undefined, TypeError, /generate expects an options object such as \{ count: 10 \}, got undefined/],
    [10, TypeError, /got number 10/],
    [{}, TypeError, /expects options.count/],
    [{ count: 1, Kind: 'resident' }, TypeError, /has no option "Kind"; it takes count, kind, place/],
    [{ count: null }, TypeError, /options.count to be a number or a bigint or a string, got null/],
    [{ count: 1, unique: 'yes' }, TypeError, /options.unique to be a boolean/],
    [{ count: 1, place: ['A', 3] }, TypeError, /options.place to be a string, got number 3/],
    [{ count: -1 }, RangeError, /^talvenor: generate: count: "-1" is not a whole number/],
    [{ count: 1.5 }, RangeError, /count: "1.5" is not a whole number/],
    [{ count: 2 ** 53 }, RangeError, /past the integers a number holds exactly; give it as a bigint or a string/],
    [{ count: 2n ** 32n }, RangeError, /count 4294967296 is more than the 10000000 generate makes at once; generateIter gives any count/],
    [{ count: 2 ** 32 - 1 }, RangeError, /count 4294967295 is more than the 10000000/],
    [{ count: 10_000_001 }, RangeError, /count 10000001 is more than the 10000000/],
    [{ count: 1, kind: 'Resident' }, RangeError, /kind: "Resident" is none of national, resident, resident-old/],
    [{ count: 1, place: '火星' }, RangeError, /place: no place is named "火星"/],
    [{ count: 1, gender: 'f' }, RangeError, /^talvenor: generate: gender: /],
    [{ count: 1, category: 'foreign' }, RangeError, /category: national numbers have no category/],
    [{ count: 1, seed: -1 }, RangeError, /seed: "-1" is not a whole number/],
    [{ count: 1, seed: 2n ** 64n }, RangeError, /seed: "18446744073709551616"/],
    [{ count: 1, invalid: 2 }, RangeError, /invalid: "2" is not a share from 0 to 1/],
    [{ count: 1, invalid: NaN }, RangeError, /invalid: "NaN"/],
    [{ count: 3, place: 'A', gender: 'male', unique: true, kind: 'resident-old', category: 'foreign' }, null, null],
    [{ count: 20_000_000, place: 'A', gender: 'male', unique: true, kind: 'resident-old', category: 'foreign' }, RangeError, /^talvenor: generate: count: with unique, these options allow 10000000 distinct numbers, not 20000000$/],
  ];
  for (const [options, error, message] of refusals) {
    if (error === null) {
      assert.equal(generate(options).length, options.count);
    } else {
      assert.throws(() => generate(options), (thrown) => thrown instanceof error && message.test(thrown.message), String(message));
    }
  }
  // The module is sound after its refusals.
  assert.equal(generate({ count: 2, seed: 7 })[0], 'J215250899');
});

test('generateIter yields the numbers generate gives, for any count, lazily', () => {
  const { generate, generateIter } = talvenor;
  for (const options of [{ count: 3, seed: 7 }, { count: 70_000, seed: 42n, unique: true, kind: 'resident' }, { count: 1000, invalid: '10%', seed: '9' }]) {
    assert.deepEqual([...generateIter(options)], generate(options), JSON.stringify(options, (k, v) => (typeof v === 'bigint' ? String(v) : v)));
  }
  // Far past generate's cap: the first numbers are generate's first, and
  // nothing more is made than is taken.
  const endless = generateIter({ count: '18446744073709551615', seed: 7 });
  assert.deepEqual([endless.next().value, endless.next().value], generate({ count: 2, seed: 7 }));
  assert.deepEqual(endless.return(), { value: undefined, done: true });
  assert.equal(endless.next().done, true);
  // Two at once, interleaved with generate, keep their own batches.
  const first = generateIter({ count: 5, seed: 1 });
  const second = generateIter({ count: 5, seed: 2 });
  const mixed = [];
  for (let i = 0; i < 5; ++i) {
    mixed.push(first.next().value, second.next().value);
    generate({ count: 1, seed: 3 });
  }
  assert.deepEqual(mixed.filter((_, i) => i % 2 === 0), generate({ count: 5, seed: 1 }));
  assert.deepEqual(mixed.filter((_, i) => i % 2 === 1), generate({ count: 5, seed: 2 }));
  assert.throws(() => generateIter({ count: 1, kind: 'Resident' }), /^RangeError: talvenor: generateIter: kind: "Resident"/);
  assert.throws(() => generateIter({}), /^TypeError: talvenor: generateIter expects options.count/);
});
