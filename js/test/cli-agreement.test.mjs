// The package against talvenor-cli on the same texts: the CLI makes the
// corpus and its verify report is the reference.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { cliPath, talvenor } from './package.mjs';

function cli(args, input) {
  // verify and generate exit 1 when something is invalid: that is an answer.
  try {
    return execFileSync(cliPath(), args, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
  } catch (error) {
    if (error.status === 1) return error.stdout;
    throw error;
  }
}

function generated(args) {
  return cli(['generate', ...args]).split('\n').slice(1, -1).map((row) => row.split('\t')[0]);
}

// Every kind, with a share made invalid on purpose, then the same numbers
// lower-cased, cut short and lengthened, and a few hand-made strange lines.
function corpus() {
  const lines = [
    ...generated(['-n', '4000', '--seed', '11', '--invalid', '30%']),
    ...generated(['-n', '3000', '--seed', '12', '--kind', 'resident', '--invalid', '30%']),
    ...generated(['-n', '3000', '--seed', '13', '--kind', 'resident-old', '--invalid', '30%']),
  ];
  const variants = lines.slice(0, 3000).flatMap((line) => [line.toLowerCase(), line.slice(0, 9), line + '0', line.slice(1)]);
  return lines.concat(variants, ['', ' A123456789', 'A123456789 ', 'Ａ123456789', '台北市A12345678', 'A1234\t5678', 'A12345678é', 'a\u00e9', '"A123456789"']);
}

test('check, isValid and checkMany agree with talvenor-cli verify on its own corpus', () => {
  const lines = corpus();
  const reports = cli(['verify', '--format', 'jsonl'], lines.join('\n') + '\n').split('\n').slice(0, -1).map((row) => JSON.parse(row));
  assert.equal(reports.length, lines.length);
  const codes = talvenor.checkMany(lines);
  const verdicts = new Set();
  lines.forEach((line, i) => {
    assert.equal(reports[i].input, line);
    // The report in its own order, without "line" and "input", with
    // current_place spelled the JavaScript way.
    const expected = Object.fromEntries(Object.entries(reports[i])
      .filter(([key]) => key !== 'line' && key !== 'input')
      .map(([key, value]) => [key === 'current_place' ? 'currentPlace' : key, value]));
    const actual = talvenor.check(line);
    assert.deepEqual(Object.entries(actual), Object.entries(expected), `line ${i + 1}: ${JSON.stringify(line)}`);
    assert.equal(talvenor.isValid(line), expected.valid, line);
    assert.equal(talvenor.reasons[codes[i]], expected.reason, line);
    verdicts.add(`${expected.reason} ${expected.kind}`);
  });
  // The corpus reaches every reason and every kind.
  for (const reason of talvenor.reasons) assert.ok([...verdicts].some((v) => v.startsWith(reason + ' ')), reason);
  for (const kind of ['national', 'resident', 'resident-old']) assert.ok(verdicts.has(`ok ${kind}`), kind);
});

test('generate gives the numbers talvenor-cli generate gives for the same options and seed', () => {
  const cases = [
    [{ count: 2000, seed: 7 }, ['-n', '2000', '--seed', '7']],
    [{ count: 2000, seed: 18446744073709551615n, unique: true }, ['-n', '2000', '--seed', '18446744073709551615', '--unique']],
    [{ count: 1000, seed: '42', kind: 'resident', category: 'mainland', gender: 'female' },
      ['-n', '1000', '--seed', '42', '--kind', 'resident', '--category', 'mainland', '--gender', 'female']],
    [{ count: 1000, seed: 3, kind: 'resident-old', place: ['臺中市', 'o'], unique: true },
      ['-n', '1000', '--seed', '3', '--kind', 'resident-old', '--place', '臺中市', '--place', 'o', '--unique']],
    [{ count: 3000, seed: 9, invalid: 0.35, gender: 'any', place: '新竹縣' },
      ['-n', '3000', '--seed', '9', '--invalid', '0.35', '--gender', 'any', '--place', '新竹縣']],
    [{ count: 500, seed: 0, invalid: '100%' }, ['-n', '500', '--seed', '0', '--invalid', '100%']],
    [{ count: 0, seed: 1 }, ['-n', '0', '--seed', '1']],
  ];
  for (const [options, args] of cases) {
    const rows = cli(['generate', '--format', 'jsonl', ...args], '').split('\n').slice(0, -1).map((row) => JSON.parse(row).id);
    assert.equal(rows.length, Number(options.count));
    assert.deepEqual(talvenor.generate(options), rows, JSON.stringify(options, (_, v) => (typeof v === 'bigint' ? String(v) : v)));
  }
});

test('scan finds what talvenor-cli scan finds, at the same places, and mask masks as it does', () => {
  const numbers = generated(['-n', '300', '--seed', '21', '--invalid', '20%']).filter((id) => id.length === 10);
  const fillers = ['客戶', '身分證字號：', 'ID number', '😀', '\t', 'x', '會員編號', ' - ', 'ＡＢＣ', 'A1'];
  const parts = [];
  numbers.forEach((id, i) => {
    const shown = i % 5 === 0 ? `${id.slice(0, 4)}-${id.slice(4, 7)}-${id.slice(7)}` : i % 7 === 0 ? id.toLowerCase() : id;
    parts.push(fillers[i % fillers.length], ' ', shown, i % 9 === 0 ? '\n' : ' ');
  });
  const text = parts.join('') + '\n';
  for (const [options, args] of [[{}, []], [{ all: true }, ['--all']], [{ all: true, keywords: ['會員編號'] }, ['--all', '--keyword', '會員編號']]]) {
    // The CLI's rows also say which file and where in it; the package has one text.
    const expected = cli(['scan', '--format', 'jsonl', ...args], text).split('\n').slice(0, -1)
      .map((row) => JSON.parse(row)).map(({ file, where, ...find }) => find);
    const finds = talvenor.scan(text, options);
    assert.ok(expected.length > 100, `only ${expected.length} finds`);
    assert.equal(finds.length, expected.length);
    finds.forEach((find, i) => {
      const { offset, length, ...rest } = expected[i];
      assert.deepEqual(Object.keys(find), Object.keys(expected[i]));
      assert.deepEqual({ ...find, offset: undefined, length: undefined }, { ...rest, offset: undefined, length: undefined }, `find ${i}`);
      // The CLI counts UTF-8 bytes, the package UTF-16 units of the same text.
      assert.equal(Buffer.byteLength(text.slice(0, find.offset)), offset);
      assert.equal(Buffer.byteLength(find.found), length);
    });
  }
  assert.equal(talvenor.mask(text), cli(['scan', '--mask'], text));
  assert.equal(talvenor.mask(text, { keep: [1, 2] }), cli(['scan', '--mask', '--mask-keep', '1,2'], text));
  assert.notEqual(talvenor.mask(text), text);
});

test('places lists what talvenor-cli places lists', () => {
  const rows = cli(['places', '--format', 'jsonl'], '').split('\n').slice(0, -1).map((row) => JSON.parse(row));
  assert.equal(rows.length, 26);
  assert.deepEqual(talvenor.places().map((place) => ({
    letter: place.letter, code: place.code, place: place.place, current_place: place.currentPlace,
    kinds: [...place.kindsIssued],
  })), rows);
});

test('check, isValid and checkMany agree with talvenor-cli verify on random strings', () => {
  // Mostly what numbers are made of, with lone surrogates, pairs, full-width
  // and other characters among them, 0 to 14 units long.
  const pieces = ['A', 'a', 'Z', 'O', 'I', '1', '2', '8', '9', 'C', 'd', '0', '5', '7', ' ', '-', '\t', '\0',
    '\uD800', '\uDFFF', '\uD83D\uDE00', 'Ａ', '１', 'é', '台', '\u200B', '\uFFFD'];
  // mulberry32, seeded: the same strings on every run.
  let state = 12345;
  const next = (below) => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) % below;
  };
  const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabyz';
  const seconds = '1289ABCDab03';
  const texts = [];
  for (let i = 0; i < 20000; ++i) {
    // Mostly the form of a number, with an odd piece in one place in eight.
    let text = '';
    const length = next(5) === 0 ? next(15) : 10;
    for (let j = 0; j < length; ++j) {
      if (next(8) === 0) text += pieces[next(pieces.length)];
      else if (j === 0) text += letters[next(letters.length)];
      else if (j === 1) text += seconds[next(seconds.length)];
      else text += String(next(10));
    }
    texts.push(text);
  }
  const reports = cli(['verify', '--format', 'jsonl'], texts.join('\n') + '\n').split('\n').slice(0, -1).map((row) => JSON.parse(row));
  assert.equal(reports.length, texts.length);
  const codes = talvenor.checkMany(texts);
  texts.forEach((text, i) => {
    const expected = reports[i];
    const actual = talvenor.check(text);
    const where = `${i}: ${JSON.stringify(text)}`;
    assert.equal(actual.id, expected.id, where);
    assert.equal(actual.reason, expected.reason, where);
    assert.equal(actual.position, expected.position, where);
    assert.equal(actual.kind, expected.kind, where);
    assert.equal(actual.letter, expected.letter, where);
    assert.equal(talvenor.isValid(text), expected.valid, where);
    assert.equal(talvenor.reasons[codes[i]], expected.reason, where);
  });
});
