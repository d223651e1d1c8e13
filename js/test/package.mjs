// Where the tests find what they test: the package laid out by the build
// (TALVENOR_PACKAGE_DIR), the module built for it (TALVENOR_WASM) and
// talvenor-cli (TALVENOR_CLI), all set by CTest.
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run these tests through CTest (ctest -L js)`);
  return value;
}

export const packageDir = resolve(required('TALVENOR_PACKAGE_DIR'));
export const talvenor = await import(pathToFileURL(join(packageDir, 'talvenor.mjs')).href);
export const talvenorCommonJs = createRequire(import.meta.url)(join(packageDir, 'talvenor.cjs'));
export function wasmPath() {
  return required('TALVENOR_WASM');
}
export function cliPath() {
  return required('TALVENOR_CLI');
}
