// normalise, scan and mask: the rules' normalising, text finder and
// masking, with positions that index the JavaScript string.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { talvenor } from './package.mjs';

const { normalise, scan, mask } = talvenor;

test('normalise drops what copying brings along and turns full-width forms into ASCII', () => {
  const cases = [
    [' a123-456-789 ', 'A123456789'],
    ['\uFEFFＡ１２３４５６７８９\u200B', 'A123456789'],
    ['A\u00A0123\u2013456\u2212789\u3000', 'A123456789'],
    ['ａｂｃ', 'ABC'],
    ['台北 a1', '台北A1'],
    ['A12345678\uD800', 'A12345678\uFFFD'],
    ['', ''],
  ];
  for (const [text, expected] of cases) assert.equal(normalise(text), expected, JSON.stringify(text));
  assert.equal(talvenor.check(normalise(' ａ１２３-４５６-７８９ ')).valid, true);
});

test('scan finds numbers in free text, with positions in the string', () => {
  const text = '客戶 A123456789 來電\n😀 身分證 a123-456-789, 另 B123456789 與 A123456788';
  const finds = scan(text);
  assert.deepEqual(finds.map(({ found, id, line, column, confidence }) => [found, id, line, column, confidence]), [
    ['A123456789', 'A123456789', 1, 4, 'high'],
    ['a123-456-789', 'A123456789', 2, 7, 'high'],
  ]);
  for (const find of finds) {
    assert.deepEqual(Object.keys(find), ['line', 'column', 'offset', 'length', 'found', 'id', 'kind', 'valid', 'reason', 'confidence', 'keyword']);
    // Offsets and lengths count UTF-16 units: the emoji before counts two.
    assert.equal(text.slice(find.offset, find.offset + find.length), find.found);
    assert.deepEqual([find.kind, find.valid, find.reason], ['national', true, 'ok']);
  }
  // Near misses only with all.
  const all = scan(text, { all: true });
  assert.deepEqual(all.map((find) => [find.found, find.reason, find.confidence]).slice(2), [
    ['B123456789', 'bad-checksum', 'low'],
    ['A123456788', 'bad-checksum', 'low'],
  ]);
  // A context word of the caller's makes a find sure.
  assert.equal(scan('A123456789')[0].confidence, 'medium');
  assert.deepEqual(scan('會員 A123456789', { keywords: ['會員'] }).map((find) => [find.confidence, find.keyword]), [['high', '會員']]);
  assert.equal(scan('A123456789')[0].keyword, null);
  assert.deepEqual(scan(''), []);
  assert.deepEqual(scan('A1234567890 XA123456789'), []);
});

test('mask hides the middle of every number and keeps the rest of the text', () => {
  const text = '客戶 A123456789 來電 😀 a123-456-789\uD800';
  assert.equal(mask(text), '客戶 A12****789 來電 😀 a12*-***-789\uD800');
  assert.equal(mask(text, { keep: '1,2' }), '客戶 A*******89 來電 😀 a***-***-*89\uD800');
  assert.equal(mask(text, { keep: [0, 0] }), '客戶 ********** 來電 😀 ****-***-***\uD800');
  assert.equal(mask('no numbers'), 'no numbers');
  // Every unit outside a number is kept: lone surrogates of both halves,
  // beside a U+FFFD of the text's own and a pair.
  const units = [
    ['\uDC00A123456789\uD800', '\uDC00A12****789\uD800'],
    ['\uFFFD\uD83D A123456789 \uDE00\uFFFD\uD83D\uDE00', '\uFFFD\uD83D A12****789 \uDE00\uFFFD\uD83D\uDE00'],
    ['\uD800\uD800 a123-456-789 \uDFFF', '\uD800\uD800 a12*-***-789 \uDFFF'],
  ];
  for (const [given, masked] of units) assert.equal(mask(given), masked, JSON.stringify(given));
});

test('scan, mask and normalise refuse bad arguments', () => {
  const refusals = [
    [() => normalise(1), TypeError, /^talvenor: normalise expects a string, got number 1$/],
    [() => scan(null), TypeError, /^talvenor: scan expects a string/],
    [() => scan('x', 'all'), TypeError, /scan expects an options object as its second argument, got the string "all"/],
    [() => scan('x', { al: true }), TypeError, /scan has no option "al"; it takes all, keywords/],
    [() => scan('x', { all: 1 }), TypeError, /options.all to be a boolean/],
    [() => scan('x', { keywords: '會員' }), TypeError, /options.keywords to be an array of strings/],
    [() => mask('x', { keep: 3 }), TypeError, /options.keep to be "HEAD,TAIL" or \[head, tail\], got number 3/],
    [() => mask('x', { keep: '5,5' }), RangeError, /^talvenor: mask: keep: "5,5": HEAD \+ TAIL may be at most 6/],
    [() => mask('x', { keep: [-1, 2] }), RangeError, /^talvenor: mask: keep: "-1,2"/],
    [() => mask('x', { keep: 'three' }), RangeError, /is not HEAD,TAIL/],
  ];
  for (const [call, error, message] of refusals) assert.throws(call, (thrown) => thrown instanceof error && message.test(thrown.message), String(message));
  // The default keep after a refused one.
  assert.equal(mask('A123456789'), 'A12****789');
});
