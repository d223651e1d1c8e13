// guessEncoding against talvenor-cli: a file the package reads as Big5 or
// UTF-16 is one the CLI warns about and decodes the same way with
// --encoding; a UTF-8 one it reads without a word.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import { cliPath, talvenor } from './package.mjs';

const text = '姓名,身分證字號\r\n王小明,A123456789\r\n李大華,F131104093\r\n陳美麗,A123456788\r\n';
const utf16le = Buffer.from(text, 'utf16le');
const utf16be = Buffer.from(utf16le).swap16();
const big5 = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'BIG5'], { input: text }).stdout;

test('the encodings are the CLI\'s --encoding names', () => {
  const help = spawnSync(cliPath(), ['verify', '--help'], { encoding: 'utf8' }).stdout;
  assert.deepEqual([...talvenor.encodings], ['utf-8', 'big5', 'cp950', 'utf-16', 'utf-16le', 'utf-16be']);
  for (const name of talvenor.encodings) assert.ok(help.includes(name), name);
});

test('a guess is what talvenor-cli warns of, and decodes as it does', () => {
  const cases = [
    // bytes, the package's guess, the CLI's warning
    [Buffer.from(text), 'utf-8', null],
    [Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(text)]), 'utf-8', null],
    [big5, 'big5', /big5, cp950 or utf-16/],
    [utf16le, 'utf-16le', /\(utf-16\)/],
    [utf16be, 'utf-16be', /\(utf-16\)/],
    [Buffer.concat([Buffer.from([0xff, 0xfe]), utf16le]), 'utf-16le', null],  // the mark says it
    [Buffer.concat([Buffer.from([0xfe, 0xff]), utf16be]), 'utf-16be', null],
  ];
  for (const [bytes, guessed, warning] of cases) {
    assert.equal(talvenor.guessEncoding(new Uint8Array(bytes)), guessed, guessed);
    const plain = spawnSync(cliPath(), ['verify', '--column', '2', '--header'], { input: bytes, encoding: 'utf8' });
    if (warning) assert.match(plain.stderr, warning);
    else assert.equal(plain.stderr, '');
    // Decoded as guessed, the CLI and the browser's TextDecoder agree.
    const named = spawnSync(cliPath(), ['verify', '--column', '2', '--header', '--append', '--format', 'csv',
      '--encoding', guessed], { input: bytes, encoding: 'utf8' });
    assert.ok(named.stdout.includes('王小明') && named.stdout.includes('陳美麗'), `${guessed}: ${named.stdout}`);
    assert.ok(new TextDecoder(guessed).decode(bytes).includes('李大華'));
  }
  assert.throws(() => talvenor.guessEncoding('text'), TypeError);
});
