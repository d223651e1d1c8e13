// Lays out the npm package: node build-package.mjs <module.wasm> <version> <out dir>
// The WebAssembly bytes go inside both entries (base64), so that the
// package works from a bundler and from a plain <script type="module">.
import { readFileSync, writeFileSync, mkdirSync, copyFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [wasmPath, version, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node build-package.mjs <module.wasm> <version> <out dir>');
  process.exit(2);
}
const source = dirname(fileURLToPath(import.meta.url));
const wasmBase64 = readFileSync(wasmPath).toString('base64');
const core = readFileSync(join(source, 'src/core.js'), 'utf8');
const names = ['check', 'isValid', 'checkMany', 'reasons', 'verifyId', 'generateId', 'generate', 'normalise', 'scan', 'mask', 'places', 'encodings', 'guessEncoding'];

const header = `// talvenor ${version}: generated from Talvenor's js/ folder; the rules are
// C++ compiled to WebAssembly, carried below as base64.
'use strict';
const wasmBase64 = '${wasmBase64}';

function decodeBase64(text) {
  if (typeof Buffer === 'function') return new Uint8Array(Buffer.from(text, 'base64'));
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function start(instance) {
  instance.exports._initialize();
  return createTalvenor(instance.exports);
}

`;

// Node compiles the module at once; a browser may refuse to compile that
// much on its main thread, so there the ES module awaits it.
const esm = header + core + `
const bytes = decodeBase64(wasmBase64);
const api = typeof process === 'object' && process.versions && process.versions.node
  ? start(new WebAssembly.Instance(new WebAssembly.Module(bytes)))
  : start((await WebAssembly.instantiate(bytes)).instance);

export const ready = Promise.resolve();
export const { ${names.join(', ')} } = api;
export default { ...api, ready };
`.replace("'use strict';\n", '');

const cjs = header + core + `
const api = start(new WebAssembly.Instance(new WebAssembly.Module(decodeBase64(wasmBase64))));
module.exports = { ready: Promise.resolve(), ...api };
module.exports.default = module.exports;
`;

mkdirSync(outDir, { recursive: true });
writeFileSync(join(outDir, 'talvenor.mjs'), esm);
writeFileSync(join(outDir, 'talvenor.cjs'), cjs);
const manifest = JSON.parse(readFileSync(join(source, 'package.json'), 'utf8'));
manifest.version = version;
writeFileSync(join(outDir, 'package.json'), JSON.stringify(manifest, null, 2) + '\n');
for (const file of ['talvenor.d.ts', 'README.md']) copyFileSync(join(source, file), join(outDir, file));
copyFileSync(join(source, '../LICENSE'), join(outDir, 'LICENSE'));
