// The npm tools the bundler and type tests run: esbuild and typescript,
// the package's dev dependencies, installed in js/node_modules by
// `npm ci --prefix js` (scripts/test does it). A consumer's folder holds
// the built package as node_modules/talvenor.
import { mkdirSync, mkdtempSync, symlinkSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { packageDir } from './package.mjs';

const jsDir = fileURLToPath(new URL('..', import.meta.url));
const requireTool = createRequire(join(jsDir, 'package.json'));

export function tool(name) {
  try {
    return requireTool.resolve(name);
  } catch {
    throw new Error(`${name} is not installed: run npm ci --prefix js (scripts/test does)`);
  }
}

export const esbuild = requireTool(tool('esbuild'));
export const tscPath = join(jsDir, 'node_modules/typescript/bin/tsc');
tool('typescript');

export function consumerFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'talvenor-consumer-'));
  mkdirSync(join(folder, 'node_modules'));
  symlinkSync(packageDir, join(folder, 'node_modules/talvenor'), 'dir');
  return folder;
}
