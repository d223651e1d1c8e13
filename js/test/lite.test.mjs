// talvenor/lite, the plain-JavaScript check, held to the WebAssembly module
// (the rules in C++) over every letter, second character and check digit,
// and a million random strings; and run where WebAssembly may not be
// compiled, as under a Content-Security-Policy without 'wasm-unsafe-eval'
// (bundle.test.mjs builds it with esbuild, in formats that refuse a
// top-level await).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import vm from 'node:vm';

import { packageDir, talvenor } from './package.mjs';

const lite = await import(pathToFileURL(join(packageDir, 'lite.mjs')).href);
const liteCommonJs = createRequire(import.meta.url)(join(packageDir, 'lite.cjs'));

const FIELDS = ['id', 'valid', 'reason', 'position', 'kind', 'gender', 'letter'];
function agree(text) {
  const expected = talvenor.check(text);
  const got = lite.check(text);
  for (const field of FIELDS) {
    if (got[field] !== expected[field]) {
      assert.fail(`${JSON.stringify(text)}: ${field} ${JSON.stringify(got[field])}, the module says ${JSON.stringify(expected[field])}`);
    }
  }
  if (lite.isValid(text) !== expected.valid) assert.fail(`${JSON.stringify(text)}: isValid ${!expected.valid}`);
}

test('every letter × second character × check digit agrees with the module', () => {
  const firsts = [];
  const seconds = [];
  for (let code = 0x20; code < 0x7f; ++code) {
    firsts.push(String.fromCharCode(code));
    seconds.push(String.fromCharCode(code));
  }
  firsts.push('Ａ', 'é', '\uD800', '😀');
  seconds.push('１', 'Ｂ', '\uDC00');
  let texts = 0;
  for (const first of firsts) {
    for (const second of seconds) {
      for (const serial of ['2345678', '0000000', '9876543']) {
        for (let digit = 0; digit < 10; ++digit) {
          agree(`${first}${second}${serial}${digit}`);
          ++texts;
        }
        agree(`${first}${second}${serial}X`);
      }
    }
  }
  assert.ok(texts > 250_000);
});

// Strings near numbers: valid ones changed here and there, of every length
// from 0 to 12, with characters from the corners of the rules.
function* randomTexts(count, seed) {
  let state = seed;
  const random = (n) => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state % n;
  };
  const pool = ['A', 'a', 'Z', 'z', 'B', 'C', 'D', 'd', 'I', 'O', 'W', '0', '1', '2', '3', '5', '8', '9', ' ', '-',
    '\t', '\n', '\u00A0', '\u200B', '\u2013', '\u3000', '\uFEFF', '\uFF0D', 'Ａ', 'ｚ', '１', '９', '身', 'é',
    '\uD800', '\uDC00', '😀', '\uFFFD', '*', '_'];
  const valid = talvenor.generate({ count: 1000, seed, kind: 'national' })
    .concat(talvenor.generate({ count: 1000, seed, kind: 'resident' }), talvenor.generate({ count: 1000, seed, kind: 'resident-old' }));
  for (let i = 0; i < count; ++i) {
    let text;
    if (random(3) > 0) {
      const units = [...valid[random(valid.length)]];
      for (let changes = random(3); changes > 0; --changes) {
        const at = random(units.length + 1);
        const what = random(3);
        if (what === 0) units.splice(at, 1);
        else if (what === 1) units.splice(at, 0, pool[random(pool.length)]);
        else units[at] = pool[random(pool.length)];
      }
      text = units.join('');
    } else {
      text = '';
      for (let length = random(13); length > 0; --length) text += pool[random(pool.length)];
    }
    yield text;
  }
}

test('a million random strings agree with the module: check, isValid, normalise', () => {
  let valid = 0;
  for (const text of randomTexts(1_000_000, 7)) {
    agree(text);
    if (lite.isValid(text)) ++valid;
    const normalised = talvenor.normalise(text);
    if (lite.normalise(text) !== normalised) {
      assert.fail(`${JSON.stringify(text)}: normalise ${JSON.stringify(lite.normalise(text))}, the module says ${JSON.stringify(normalised)}`);
    }
    if (lite.isValid(text, { normalise: true }) !== talvenor.isValid(text, { normalise: true })) {
      assert.fail(`${JSON.stringify(text)}: isValid with normalise`);
    }
  }
  // Enough of them valid to test both answers.
  assert.ok(valid > 50_000, String(valid));
});

test('messages come from the rules: the window\'s texts in Chinese, and English', () => {
  for (const reason of talvenor.reasons) {
    for (const lang of ['zh', 'en']) {
      assert.equal(lite.messageOf(reason, lang), talvenor.messageOf(reason, lang));
      assert.ok(lite.messageOf(reason, lang).length > 0);
    }
  }
  assert.equal(lite.messageOf('wrong-length'), talvenor.verifyId('A12345678').message);
  assert.equal(`A12345678X ${lite.messageOf('bad-form')}`, talvenor.verifyId('A12345678X').message);
  assert.equal(`A12345678X ${lite.messageOf('bad-letter')}`, talvenor.verifyId('A12345678X').message);
  assert.equal(`A123456788 ${lite.messageOf('bad-checksum', 'zh')}`, talvenor.verifyId('A123456788').message);
  assert.equal(`A123456789 ${lite.messageOf('ok')}`, talvenor.verifyId('A123456789').message);
  assert.notEqual(lite.messageOf('ok', 'en'), lite.messageOf('ok', 'zh'));
  for (const messageOf of [lite.messageOf, talvenor.messageOf]) {
    assert.throws(() => messageOf('bad'), /^RangeError: talvenor: messageOf: .*"bad".* is none of ok, empty/);
    assert.throws(() => messageOf('ok', 'fr'), /^RangeError: talvenor: messageOf: language .*"fr".* is none of zh, en/);
  }
});

test('isValid with normalise takes what a person types', () => {
  for (const isValid of [lite.isValid, liteCommonJs.isValid, talvenor.isValid]) {
    for (const typed of [' a123 456 789 ', 'A123-456-789', 'ａ１２３４５６７８９', 'a123456789\n']) {
      assert.equal(isValid(typed, { normalise: true }), true, typed);
      assert.equal(isValid(typed), false, typed);
    }
    assert.equal(isValid('A123-456-788', { normalise: true }), false);
    assert.throws(() => isValid(5), /^TypeError: talvenor: isValid expects a string/);
  }
});

test('lite runs where WebAssembly may not be compiled', () => {
  const source = readFileSync(join(packageDir, 'lite.cjs'), 'utf8');
  const full = readFileSync(join(packageDir, 'talvenor.cjs'), 'utf8');
  const run = (code) => {
    // What a Content-Security-Policy without 'wasm-unsafe-eval' allows.
    const context = vm.createContext({ module: { exports: {} }, TextDecoder, atob }, { codeGeneration: { wasm: false } });
    vm.runInContext(`(function (module) {${code}\n})(module);`, context);
    return context.module.exports;
  };
  const inPage = run(source);
  assert.equal(inPage.isValid('A123456789'), true);
  assert.equal(inPage.check('A123456788').reason, 'bad-checksum');
  // The same context refuses the full package's module: the test means something.
  assert.throws(() => run(full).isValid('A123456789'), /the WebAssembly module is not ready yet/);
});
