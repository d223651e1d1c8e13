// The package as bundlers take it: esbuild builds both entries in every
// format and for ES2020 (a top-level await would fail the IIFE and CommonJS
// builds), the builds run, and `import { isValid } from 'talvenor/lite'`
// stays within its size budget gzipped.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { gzipSync } from 'node:zlib';

import { consumerFolder, esbuild } from './tools.mjs';

const folder = consumerFolder();
after(() => rmSync(folder, { recursive: true, force: true }));

// Bytes of `import { isValid } from 'talvenor/lite'`, minified and gzipped.
const LITE_BUDGET = 4096;

function build(entry, options) {
  const result = esbuild.buildSync({ entryPoints: [join(folder, entry)], bundle: true, write: false, absWorkingDir: folder, logLevel: 'silent', ...options });
  return result.outputFiles[0].text;
}

function run(code, name) {
  const file = join(folder, name);
  writeFileSync(file, code);
  return execFileSync(process.execPath, [file], { encoding: 'utf8' }).trim();
}

test('import { isValid } from \'talvenor/lite\' is at most 4 KB gzipped, and works', () => {
  writeFileSync(join(folder, 'form.mjs'), "import { isValid } from 'talvenor/lite';\nconsole.log(isValid('A123456789'), isValid('A123456788'));\n");
  const bundle = build('form.mjs', { format: 'esm', minify: true });
  const size = gzipSync(bundle, { level: 9 }).length;
  assert.ok(size <= LITE_BUDGET, `${size} bytes gzipped`);
  assert.equal(run(bundle, 'form-bundle.mjs'), 'true false');
});

test('both entries build with esbuild as IIFE, CommonJS and ES module for ES2020, and run', () => {
  writeFileSync(join(folder, 'app.mjs'), `
    import { isValid, check, ready } from 'talvenor';
    import * as lite from 'talvenor/lite';
    ready().then(() => console.log(isValid('A123456789'), check('a123456788').reason, lite.check('A123456789').valid));
  `);
  for (const format of ['iife', 'cjs', 'esm']) {
    const bundle = build('app.mjs', { format, target: 'es2020', platform: format === 'iife' ? 'browser' : 'node' });
    assert.equal(run(bundle, `app-${format}.${format === 'esm' ? 'mjs' : 'cjs'}`), 'true bad-checksum true', format);
  }
});
