// checkMany hands a batch of texts to the module in one call (their units
// one after another, with where each ends) and isValid checks ten ASCII
// units without turning them into UTF-8 first; check takes every text on
// its own, as UTF-8. Here the batches and the short way are held to check,
// one text at a time, on many random texts, across the batches' bounds;
// the ids check rewrites are held to the text upper-cased here. The
// agreement of all three with talvenor-cli is cli-agreement.test.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { talvenor } from './package.mjs';

const { check, isValid, checkMany, reasons, generate } = talvenor;

// A small seeded generator, so that a failure can be run again.
const seed = Number(process.env.TALVENOR_TEST_SEED ?? Date.now() % 2 ** 31);
let state = seed || 1;
function below(n) {
  state ^= state << 13;
  state ^= state >>> 17;
  state ^= state << 5;
  return (state >>> 0) % n;
}
const pick = (list) => list[below(list.length)];

// Characters that mean something somewhere in a number, and some that
// never do: every ASCII code, full-width forms, other letters, surrogate
// halves (lone and paired), controls.
const ASCII = Array.from({ length: 0x80 }, (_, code) => String.fromCharCode(code));
const OTHERS = ['Ａ', 'ａ', '１', '９', 'é', 'İ', 'ı', '台', '\u00a0', '\u0080', '\u00ff', '\u0100', '\uD800', '\uDC00', '\uD83D\uDE00', '\uFFFD', '\uFEFF'];
const LIKELY = [...'0123456789ABCDabcdXZ'];

function randomCharacter() {
  const roll = below(10);
  if (roll < 5) return pick(LIKELY);
  if (roll < 9) return pick(ASCII);
  return pick(OTHERS);
}

// Valid numbers of every kind, category and gender, from the module.
const VALID = ['national', 'resident', 'resident-old'].flatMap((kind) =>
  generate({ count: 400, kind, seed: seed + 1 }));

// A valid number changed in one way, or a text made up at random.
function randomText() {
  const number = pick(VALID);
  const at = below(10);
  switch (below(8)) {
    case 0: return number;
    case 1: return number.slice(0, at) + randomCharacter() + number.slice(at + 1);
    case 2: return number.slice(0, at) + number[at].toLowerCase() + number.slice(at + 1);
    case 3: return number.slice(0, at) + String(below(10)) + number.slice(at + 1);
    case 4: return below(2) ? number.slice(0, at) + number.slice(at + 1) : number.slice(0, at) + randomCharacter() + number.slice(at);
    case 5: return number.slice(0, at) + randomCharacter() + randomCharacter() + number.slice(at + 2);
    default: return Array.from({ length: below(14) }, randomCharacter).join('');
  }
}

// The id a report gives: the text as UTF-8 holds it (a lone surrogate
// becomes U+FFFD), a-z upper-cased.
const expectedId = (text) => Buffer.from(text, 'utf8').toString('utf8').replace(/[a-z]/g, (c) => c.toUpperCase());

// checkMany's reasons, isValid and the id, each against check of the same
// text; `seen` collects the reasons met.
function holdToCheck(texts, seen) {
  const codes = checkMany(texts);
  assert.ok(codes instanceof Uint8Array);
  assert.equal(codes.length, texts.length);
  texts.forEach((text, i) => {
    const report = check(text);
    const label = `index ${i}: ${JSON.stringify(text.length > 40 ? text.slice(0, 40) + '…' : text)}`;
    assert.equal(reasons[codes[i]], report.reason, label);
    assert.equal(isValid(text), report.valid, label);
    assert.equal(report.id, expectedId(text), label);
    seen?.add(report.reason);
  });
}

test(`checkMany and isValid agree with check on random texts (TALVENOR_TEST_SEED=${seed})`, () => {
  const texts = ['', 'A123456789', 'a123456789', 'AC01234567', 'ac01234567'];
  // Every pair of first and second ASCII characters before a valid tail.
  for (const first of ASCII) for (const second of ASCII) texts.push(`${first}${second}23456789`);
  // More texts than one batch holds (16,384).
  for (let i = 0; i < 100_000; ++i) texts.push(randomText());
  const seen = new Set();
  holdToCheck(texts, seen);
  // The texts reach every reason.
  assert.deepEqual([...seen].sort(), [...reasons].sort());
});

test('checkMany keeps texts apart where a batch ends for its units, and takes texts longer than a batch', () => {
  // A batch holds at most 2^14 texts and 2^18 units: texts of 1,000 units
  // fill one after 262 texts, and the next text starts the next batch. Long
  // texts, alone in their batch, sit between short ones; a surrogate pair
  // split across neighbours must not pair up.
  const long = (unit, length) => unit.repeat(length);
  const cases = [
    ['texts that fill batches by their units', () => Array.from({ length: 3000 }, (_, i) =>
      (i % 2 ? pick(VALID).toLowerCase() : pick(VALID)) + long('0', 990))],
    ['a text longer than a batch between short ones', () => [pick(VALID), long('a', (1 << 20) + 5), 'A123456789', '\uDE00', long('A123456789', 200_000), 'a123456789']],
    ['units that end a batch with half a pair', () => {
      const texts = [];
      for (let units = 0; units < (1 << 19) + 100; units += 1000) texts.push(long('1', 999) + '\uD83D');
      texts.push('\uDE00A12345678', randomText(), '');
      return texts;
    }],
    ['texts that fill batches by their count', () => Array.from({ length: 3 * 16384 + 7 }, (_, i) => (i % 5 === 0 ? '' : i % 5 === 1 ? randomText() : pick(VALID)))],
  ];
  for (const [name, make] of cases) {
    const texts = make();
    try {
      holdToCheck(texts);
    } catch (error) {
      error.message = `${name}: ${error.message}`;
      throw error;
    }
  }
  assert.deepEqual(checkMany([]), new Uint8Array(0));
});
