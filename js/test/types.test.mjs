// The package's declarations, as strict TypeScript reads them for an ES
// module consumer (.mts, import) and a CommonJS one (.cts,
// import t = require('talvenor')) under module node16. The @ts-expect-error
// lines fail the check when a declaration is missing or loose.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { consumerFolder, tscPath } from './tools.mjs';

const folder = consumerFolder();
after(() => rmSync(folder, { recursive: true, force: true }));

test('strict tsc accepts ES module and CommonJS consumers under module node16', () => {
  writeFileSync(join(folder, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { strict: true, module: 'node16', moduleResolution: 'node16', target: 'es2022', noEmit: true, types: [] },
    files: ['esm.mts', 'cjs.cts'],
  }));
  writeFileSync(join(folder, 'esm.mts'), `
    import { check, isValid, generateIter, messageOf, ready, reasons, type Check } from 'talvenor';
    import talvenor from 'talvenor';
    import * as lite from 'talvenor/lite';
    await ready();
    await talvenor.ready;
    const report: Check = check('A123456789');
    const typed: boolean = isValid(' a123 456 789', { normalise: true }) && lite.isValid('A123456789', { normalise: true });
    const numbers: string[] = [...generateIter({ count: 2, seed: 7n })];
    const message: string = messageOf(lite.check('x').reason, 'en') + lite.messageOf(report.reason);
    const code: string = reasons[0];
    console.log(report, typed, numbers, message, code);
    // @ts-expect-error a number is no text
    check(5);
    // @ts-expect-error no such language
    messageOf('ok', 'fr');
    // @ts-expect-error lite's report has no place
    lite.check('A123456789').place;
  `);
  writeFileSync(join(folder, 'cjs.cts'), `
    import t = require('talvenor');
    import lite = require('talvenor/lite');
    const valid: boolean = t.isValid('A123456789') && lite.isValid('A123456789');
    const reason: t.Reason = t.check('A').reason;
    const first: IteratorResult<string> = t.generateIter({ count: 1 }).next();
    console.log(valid, reason, first, t.default.places().length);
    // @ts-expect-error a number is no text
    t.check(5);
    // @ts-expect-error count is required
    t.generate({});
    export {};
  `);
  let output = '';
  try {
    output = execFileSync(process.execPath, [tscPath, '-p', folder], { encoding: 'utf8' });
  } catch (error) {
    assert.fail(`tsc:\n${error.stdout}${error.stderr}`);
  }
  assert.equal(output, '');
});
