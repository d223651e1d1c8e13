// verifyId and generateId: the window's verification and generation.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { talvenor } from './package.mjs';

const { verifyId, generateId, places, check, generate } = talvenor;

test('verifyId gives the window\'s outcome, text, message and caption', () => {
  const cases = [
    ['', 'empty', '', '', ''],
    ['a123456789', 'valid', 'A123456789', 'A123456789 身分證字號合法！', ''],
    ['A123456788', 'bad-checksum', 'A123456788', 'A123456788 身分證字號不合法！請再嘗試。', '錯誤'],
    ['A12345678', 'wrong-length', 'A12345678', '身分證字號長度錯誤！', '錯誤'],
    ['AB23456789', 'bad-format', 'AB23456789', 'AB23456789 身分證字號格式不合法！請再嘗試。', '錯誤'],
    // The window sums any second digit, and counts a non-ASCII character twice.
    ['A323456789', 'bad-checksum', 'A323456789', 'A323456789 身分證字號不合法！請再嘗試。', '錯誤'],
    ['A12345678台', 'wrong-length', 'A12345678台', '身分證字號長度錯誤！', '錯誤'],
    ['A1234567台', 'bad-format', 'A1234567台', 'A1234567台 身分證字號格式不合法！請再嘗試。', '錯誤'],
  ];
  for (const [input, outcome, text, message, caption] of cases) {
    assert.deepEqual(verifyId(input), { outcome, text, message, caption, isError: caption !== '' }, input);
  }
});

test('generateId gives valid national numbers of the place and gender', () => {
  const list = places();
  assert.equal(list.length, 26);
  for (const { position, letter } of list) {
    for (const gender of ['male', 'female']) {
      const id = generateId(position, gender);
      const report = check(id);
      assert.equal(report.valid, true, id);
      assert.equal(report.kind, 'national');
      assert.equal(report.letter, letter);
      assert.equal(report.gender, gender);
      assert.equal(verifyId(id).outcome, 'valid');
    }
  }
  // 'any' draws the gender with the number.
  const genders = new Set(Array.from({ length: 40 }, () => check(generateId(3, 'any')).gender));
  assert.deepEqual([...genders].sort(), ['female', 'male']);
  // Seeded from crypto.getRandomValues: not one number over and over.
  const seen = new Set(Array.from({ length: 20 }, () => generateId(0, 'male')));
  assert.ok(seen.size > 15, `only ${seen.size} different numbers`);
});

test('generateId refuses bad arguments with TypeError or RangeError', () => {
  for (const [place, gender, error, message] of [
    // The rules' own wording, as talvenor-cli and generate() give it.
    [26, 'male', 'RangeError', /^talvenor: generateId: place position 26 is outside 0\.\.25$/],
    [-1, 'male', 'RangeError', /place position -1 is outside/],
    [2 ** 32, 'male', 'TypeError', /expects a place position \(an integer\), got number 4294967296/],
    [1.5, 'male', 'TypeError', /expects a place position \(an integer\), got number 1.5/],
    ['0', 'male', 'TypeError', /got the string "0"/],
    [0, 'Male', 'RangeError', /^talvenor: generateId: gender: "Male" is none of male, female, any$/],
    [0, 1, 'TypeError', /expects a gender \('male' or 'female'\)/],
    [0, undefined, 'TypeError', /expects a gender/],
  ]) {
    assert.throws(() => generateId(place, gender), { name: error, message });
  }
});

test('places lists the letters in code order with their names then and now, and whether each is still given', () => {
  const list = places();
  assert.deepEqual(list.map((p) => p.letter).join(''), 'ABCDEFGHJKLMNPQRSTUVXYWZIO');
  const every = ['national', 'resident', 'resident-old'];
  for (const [position, expected] of [
    [0, { letter: 'A', code: 10, place: '台北市', currentPlace: '臺北市', retiredSince: null, kindsIssued: every }],
    [5, { letter: 'F', code: 15, place: '台北縣', currentPlace: '新北市', retiredSince: null, kindsIssued: every }],
    [10, { letter: 'L', code: 20, place: '台中縣', currentPlace: '臺中市', retiredSince: '2010-12-25', kindsIssued: [] }],
    [21, { letter: 'Y', code: 31, place: '陽明山管理局', currentPlace: '臺北市', retiredSince: '1974', kindsIssued: [] }],
    [25, { letter: 'O', code: 35, place: '新竹市', currentPlace: '新竹市', retiredSince: null, kindsIssued: every }],
  ]) {
    assert.deepEqual(list[position], { position, ...expected });
  }
  // A place's names are those check reports for its letter, and the letters
  // no longer given are those check notes as retired on a new-form resident
  // number (the one kind it notes them on).
  for (const place of list) {
    const report = check(`${place.letter}880000000`);
    assert.deepEqual([report.place, report.currentPlace], [place.place, place.currentPlace], place.letter);
    assert.equal(report.notes.includes('retired-letter'), place.retiredSince !== null, place.letter);
    assert.equal(place.kindsIssued.length === 0, place.retiredSince !== null, place.letter);
  }
  // generate leaves a letter no longer given out of its default places, and
  // gives numbers with it when it is named.
  for (const place of list.filter((p) => p.retiredSince !== null)) {
    assert.ok(generate({ count: 200, seed: 1 }).every((id) => id[0] !== place.letter), place.letter);
    assert.ok(generate({ count: 5, seed: 1, place: place.letter }).every((id) => id[0] === place.letter), place.letter);
  }
  // The caller's copy is its own, and its entries cannot be changed.
  list.pop();
  assert.equal(places().length, 26);
  assert.throws(() => { places()[0].kindsIssued.push('x'); }, TypeError);
});
