import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { packageDir, wasmPath } from './package.mjs';

test('the ES module works where Node.js\'s globals are missing, as in a browser, also where it must await ready()', () => {
  const script = fileURLToPath(new URL('browser-realm.mjs', import.meta.url));
  const output = execFileSync(process.execPath, ['--experimental-vm-modules', '--no-warnings', script, packageDir], { encoding: 'utf8' });
  assert.equal(output.trim(), JSON.stringify([true, 'bad-checksum', true, [0, 1], true, ['J215250899', 'A173868499'], 'ID A12****789', true, true,
    'talvenor: the WebAssembly module is not ready yet; await ready() first', true, 5_200_000]));
});

test('the WebAssembly module imports nothing from its host, and travels inside both entries', () => {
  const bytes = readFileSync(wasmPath());
  assert.deepEqual(WebAssembly.Module.imports(new WebAssembly.Module(bytes)), []);
  const base64 = bytes.toString('base64');
  for (const entry of ['talvenor.mjs', 'talvenor.cjs']) {
    assert.ok(readFileSync(`${packageDir}/${entry}`, 'utf8').includes(`'${base64}'`), entry);
  }
});
