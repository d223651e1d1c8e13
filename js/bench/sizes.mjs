// The gzipped size of what a bundler makes of each entry, minified by
// esbuild, for a one-function import and for the whole entry:
//   node sizes.mjs <package dir>
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

const packageDir = resolve(process.argv[2]);
const esbuild = createRequire(new URL('../package.json', import.meta.url))('esbuild');
const folder = mkdtempSync(join(tmpdir(), 'talvenor-sizes-'));
mkdirSync(join(folder, 'node_modules'));
symlinkSync(packageDir, join(folder, 'node_modules/talvenor'), 'dir');
const imports = [
  "import { isValid } from 'talvenor/lite'; console.log(isValid);",
  "import * as lite from 'talvenor/lite'; console.log(lite);",
  "import { isValid } from 'talvenor'; console.log(isValid);",
  "import * as talvenor from 'talvenor'; console.log(talvenor);",
];
for (const [i, code] of imports.entries()) {
  writeFileSync(join(folder, `entry${i}.mjs`), code);
  const { outputFiles } = esbuild.buildSync({ entryPoints: [join(folder, `entry${i}.mjs`)], bundle: true, minify: true, format: 'esm', write: false, absWorkingDir: folder });
  const bytes = outputFiles[0].contents;
  console.log(`${String(gzipSync(bytes, { level: 9 }).length).padStart(9)} bytes gzipped (${bytes.length} minified)  ${code.split(';')[0]}`);
}
rmSync(folder, { recursive: true, force: true });
