// check, isValid and checkMany answer texts of ASCII characters on the
// JavaScript side, from the rules' tables; here they are held to the
// module's own check (talvenor_check, the rules' CheckID) on many random
// texts, called directly in a module of its own.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { talvenor, wasmPath } from './package.mjs';

const { check, isValid, checkMany, reasons, generate } = talvenor;

const module = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(wasmPath()))).exports;
module._initialize();

// The module's report of a text, as check() gives it.
function moduleCheck(text) {
  const count = text.length;
  const units = new Uint16Array(module.memory.buffer, module.talvenor_units(count), count);
  for (let i = 0; i < count; ++i) units[i] = text.charCodeAt(i);
  const result = module.talvenor_check(count);
  const id = result > 0xffff
    ? String.fromCharCode(...new Uint16Array(module.memory.buffer, module.talvenor_units(0), count))
    : text;
  module.talvenor_shape_report(result & 0xffff);
  const bytes = new Uint8Array(module.memory.buffer, module.talvenor_output(), module.talvenor_output_size());
  const json = JSON.parse(new TextDecoder().decode(bytes));
  // The report of an empty input, but for "input" and "id", with the
  // names of its fields in JavaScript (currentPlace).
  delete json.input;
  delete json.id;
  const fields = Object.entries(json).map(([name, value]) => [name.replace(/_(.)/g, (_, c) => c.toUpperCase()), value]);
  return { id, ...Object.fromEntries(fields) };
}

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

test(`check, isValid and checkMany agree with the module on random texts (TALVENOR_TEST_SEED=${seed})`, () => {
  const texts = ['', 'A123456789', 'a123456789', 'AC01234567', 'ac01234567'];
  // Every pair of first and second ASCII characters before a valid tail.
  for (const first of ASCII) for (const second of ASCII) texts.push(`${first}${second}23456789`);
  for (let i = 0; i < 100_000; ++i) texts.push(randomText());
  const codes = checkMany(texts);
  const seenReasons = new Set();
  texts.forEach((text, i) => {
    const expected = moduleCheck(text);
    const label = JSON.stringify(text);
    assert.deepEqual(check(text), expected, label);
    assert.equal(isValid(text), expected.valid, label);
    assert.equal(reasons[codes[i]], expected.reason, label);
    seenReasons.add(expected.reason);
  });
  // The texts reach every reason.
  assert.deepEqual([...seenReasons].sort(), [...reasons].sort());
});
