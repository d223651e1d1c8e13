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
