import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { packageDir, talvenor, talvenorCommonJs, wasmPath } from './package.mjs';

const { check, isValid, checkMany, reasons } = talvenor;

// One text for every kind and every reason, with what the rules report.
const CASES = [
  ['A123456789', { valid: true, reason: 'ok', position: null, kind: 'national', gender: 'male', letter: 'A', place: '台北市', currentPlace: '臺北市', category: null, notes: [] }],
  ['F256656152', { valid: true, reason: 'ok', kind: 'national', gender: 'female', letter: 'F', place: '台北縣', currentPlace: '新北市' }],
  ['F912345678', { valid: true, reason: 'ok', kind: 'resident', gender: 'female', category: 'foreign', notes: [] }],
  ['A875665614', { valid: true, reason: 'ok', kind: 'resident', gender: 'male', category: 'no-household-registration' }],
  ['L880000000', { reason: 'bad-checksum', position: 9, kind: 'resident', category: 'hong-kong-macao', notes: ['retired-letter'] }],
  ['AC01234567', { valid: true, kind: 'resident-old', gender: 'male', category: null, notes: ['void-from-2031'] }],
  ['a123456788', { id: 'A123456788', valid: false, reason: 'bad-checksum', position: 9, kind: 'national' }],
  ['', { id: '', valid: false, reason: 'empty', position: null, kind: null, letter: null, place: null }],
  ['A12345678', { reason: 'wrong-length', position: null, kind: null }],
  ['A1234567890', { reason: 'wrong-length' }],
  // Other lengths take other ways into the module; the id is upper-cased all the same.
  ['a12345678', { id: 'A12345678', reason: 'wrong-length' }],
  ['a12345678901', { id: 'A12345678901', reason: 'wrong-length' }],
  ['a123456789012', { id: 'A123456789012', reason: 'wrong-length' }],
  ['é12345678', { id: 'é12345678', reason: 'wrong-length' }],
  ['a1234567é', { id: 'A1234567é', reason: 'wrong-length' }],
  ['1123456789', { reason: 'bad-letter', position: 0, letter: null }],
  ['A1234567X9', { reason: 'bad-form', position: 8, letter: 'A', place: '台北市', kind: null }],
  ['A323456789', { reason: 'impossible-second', position: 1, kind: null, gender: null }],
  ['Ａ123456789', { reason: 'bad-letter', position: 0 }],
  ['A12345678９', { reason: 'bad-form', position: 9 }],
];

test('check reports every kind and reason as the rules do', () => {
  for (const [text, expected] of CASES) {
    const report = check(text);
    assert.deepEqual(Object.keys(report), ['id', 'valid', 'reason', 'position', 'kind', 'gender', 'letter', 'place', 'currentPlace', 'category', 'notes'], text);
    for (const [key, value] of Object.entries(expected)) assert.deepEqual(report[key], value, `${text}: ${key}`);
    if (!('id' in expected)) assert.equal(report.id, text.replace(/[a-z]/g, (c) => c.toUpperCase()));
    assert.equal(isValid(text), report.valid, text);
    assert.deepEqual([...checkMany([text])].map((code) => reasons[code]), [report.reason], text);
  }
  assert.deepEqual(reasons, ['ok', 'empty', 'wrong-length', 'bad-letter', 'bad-form', 'impossible-second', 'bad-checksum']);
});

test('the CommonJS entry gives the same answers', () => {
  for (const [text] of CASES) assert.deepEqual(talvenorCommonJs.check(text), check(text));
});

test('strange strings never pass, and report the id as UTF-8 would hold it', () => {
  const strange = [
    ['A12345678\uD800', 'bad-form', 'A12345678\uFFFD'],   // lone high surrogate last
    ['\uDC00123456789', 'bad-letter', '\uFFFD123456789'],   // lone low surrogate first
    ['A1234567\uD83D\uDE00', 'wrong-length', 'A1234567\uD83D\uDE00'], // a pair is one character
    ['A12345678\uD83D\uDE00', 'bad-form', 'A12345678\uD83D\uDE00'],
    ['A12345678\u0000', 'bad-form', 'A12345678\u0000'],
    ['\uFEFFa1234567é', 'bad-letter', '\uFEFFA1234567é'],   // a leading U+FEFF is a character, not a byte order mark
    ['a'.repeat(1_000_000), 'wrong-length', 'A'.repeat(1_000_000)],
    ['A123456789'.repeat(100_000), 'wrong-length', 'A123456789'.repeat(100_000)],
  ];
  for (const [text, reason, id] of strange) {
    const report = check(text);
    assert.equal(report.reason, reason, JSON.stringify(text.slice(0, 20)));
    assert.equal(report.id, id);
    assert.equal(isValid(text), false);
  }
  // A valid number after the strange texts: nothing of theirs stays behind.
  assert.equal(check('A123456789').id, 'A123456789');
  const codes = checkMany(strange.map(([text]) => text).concat(['A123456789', '\uD800', '\uDC00', 'A123456789']));
  assert.deepEqual([...codes].map((code) => reasons[code]), strange.map(([, reason]) => reason).concat(['ok', 'wrong-length', 'wrong-length', 'ok']));
});

test('checkMany keeps texts apart, across its batches too', () => {
  // Surrogate halves at the ends of neighbouring texts must not pair up.
  const texts = [];
  for (let i = 0; i < 10_000; ++i) texts.push(i % 3 === 0 ? 'A123456789' : i % 3 === 1 ? 'A12345678\uD83D' : '\uDE00A12345678');
  const codes = checkMany(texts);
  assert.ok(codes instanceof Uint8Array);
  assert.equal(codes.length, texts.length);
  texts.forEach((text, i) => assert.equal(reasons[codes[i]], check(text).reason, `index ${i}`));
  assert.deepEqual(checkMany([]), new Uint8Array(0));
});

test('bad arguments throw TypeError with the function named', () => {
  for (const value of [undefined, null, 42, 12345678n, true, {}, ['A123456789'], new String('A123456789'), Symbol('x')]) {
    assert.throws(() => check(value), { name: 'TypeError', message: /^talvenor: check expects a string, got / });
    assert.throws(() => isValid(value), { name: 'TypeError', message: /^talvenor: isValid expects a string/ });
    assert.throws(() => talvenor.verifyId(value), { name: 'TypeError', message: /^talvenor: verifyId expects a string/ });
  }
  assert.throws(() => checkMany('A123456789'), { name: 'TypeError', message: /checkMany expects an array of strings, got the string/ });
  assert.throws(() => checkMany(['A123456789', 7]), { name: 'TypeError', message: /got number 7 at index 1/ });
});

test('the type declarations name what the rules name', () => {
  const module = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(wasmPath()))).exports;
  module._initialize();
  module.talvenor_names();
  const names = JSON.parse(new TextDecoder().decode(
    new Uint8Array(module.memory.buffer, module.talvenor_output(), module.talvenor_output_size())));
  const declarations = readFileSync(join(packageDir, 'talvenor.d.ts'), 'utf8');
  const union = (type) => {
    const found = declarations.match(new RegExp(`export type ${type} =([^;]*);`));
    assert.ok(found, type);
    return [...found[1].matchAll(/'([^']*)'/g)].map((match) => match[1]);
  };
  assert.deepEqual(union('Reason'), names.reasons);
  assert.deepEqual(union('Kind'), names.kinds);
  assert.deepEqual(union('Gender'), names.genders);
  assert.deepEqual(union('Category'), names.categories);
  assert.deepEqual(union('VerifyOutcome'), names.verifyOutcomes);
  assert.deepEqual(reasons, names.reasons);
});
