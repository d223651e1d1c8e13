// The package as users get it: packed by npm, installed from the tarball
// into an empty folder with no network, then imported and required.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { packageDir } from './package.mjs';

const work = mkdtempSync(join(tmpdir(), 'talvenor-js-'));
after(() => rmSync(work, { recursive: true, force: true }));

function run(command, args, cwd) {
  return execFileSync(command, args, {
    cwd,
    encoding: 'utf8',
    // No registry, no cache shared with anything else.
    env: { ...process.env, npm_config_cache: join(work, 'npm-cache'), npm_config_offline: 'true', npm_config_audit: 'false', npm_config_fund: 'false', npm_config_update_notifier: 'false' },
  });
}

test('npm pack, then npm install of the tarball into an empty folder, works offline', () => {
  const packed = JSON.parse(run('npm', ['pack', '--json', '--pack-destination', work, packageDir], work));
  const { filename, files } = packed[0];
  assert.match(filename, /^talvenor-\d+\.\d+\.\d+\.tgz$/);
  assert.deepEqual(files.map((file) => file.path).sort(), ['LICENSE', 'README.md', 'lite.cjs', 'lite.d.cts', 'lite.d.ts', 'lite.mjs', 'package.json', 'talvenor.cjs', 'talvenor.d.cts', 'talvenor.d.ts', 'talvenor.mjs']);

  const app = join(work, 'app');
  run('mkdir', ['-p', app], work);
  writeFileSync(join(app, 'package.json'), '{"name":"app","private":true}\n');
  run('npm', ['install', join(work, filename)], app);
  assert.deepEqual(readdirSync(join(app, 'node_modules')).filter((name) => !name.startsWith('.')), ['talvenor']);

  writeFileSync(join(app, 'esm.mjs'), `
    import { check, isValid, checkMany, verifyId, generateId, generate, normalise, scan, mask, places, ready } from 'talvenor';
    import talvenor from 'talvenor';
    await ready;
    console.log(JSON.stringify([check('a123456789').id, isValid('A123456789'), [...checkMany(['A123456788'])],
      verifyId('A123456789').outcome, isValid(generateId(3, 'female')), places().length, talvenor.isValid('A123456788'),
      generate({ count: 1, seed: 7 })[0], normalise('ａ1'), scan('A123456789')[0].id, mask('A123456789')]));
  `);
  assert.equal(run('node', ['esm.mjs'], app).trim(), JSON.stringify(['A123456789', true, [6], 'valid', true, 26, false, 'J215250899', 'A1', 'A123456789', 'A12****789']));

  writeFileSync(join(app, 'cjs.cjs'), `
    const talvenor = require('talvenor');
    const lite = require('talvenor/lite');
    console.log(JSON.stringify([talvenor.check('A123456789').kind, talvenor.isValid('A123456789'), lite.isValid('A123456789')]));
  `);
  assert.equal(run('node', ['cjs.cjs'], app).trim(), JSON.stringify(['national', true, true]));
  writeFileSync(join(app, 'lite.mjs'), "import { check } from 'talvenor/lite';\nconsole.log(check('a123456788').reason);\n");
  assert.equal(run('node', ['lite.mjs'], app).trim(), 'bad-checksum');
});
