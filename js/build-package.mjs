// Lays out the npm package:
//   node build-package.mjs <module.wasm> <version> <out dir> <lite-tables.js>
// The WebAssembly bytes go inside both entries (base64), so that the
// package works from a bundler and from a plain <script type="module">.
import { readFileSync, writeFileSync, mkdirSync, copyFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [wasmPath, version, outDir, liteTablesPath] = process.argv.slice(2);
if (!liteTablesPath) {
  console.error('usage: node build-package.mjs <module.wasm> <version> <out dir> <lite-tables.js>');
  process.exit(2);
}
const source = dirname(fileURLToPath(import.meta.url));
const wasmBase64 = readFileSync(wasmPath).toString('base64');
const core = readFileSync(join(source, 'src/core.js'), 'utf8');
const names = ['check', 'isValid', 'checkMany', 'reasons', 'messageOf', 'verifyId', 'generateId', 'generate', 'generateIter', 'normalise', 'scan', 'mask', 'maskId', 'numberTypes', 'checkNumber', 'normaliseNumber', 'ubn', 'places', 'encodings', 'guessEncoding'];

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

`;

// Both entries compile the module at once where that is allowed (Node.js,
// workers); a browser's main thread refuses to compile this much at once,
// and there the module is compiled in the background: ready() settles when
// it runs. No top-level await, so that every bundler and format takes the
// entry.
const loader = `
const talvenor = createTalvenor();
const { attach } = talvenor;
delete talvenor.attach;
let compiled;
const instantiate = () => new WebAssembly.Instance(compiled).exports;
let started;
try {
  compiled = new WebAssembly.Module(decodeBase64(wasmBase64));
  attach(instantiate(), instantiate);
  started = Promise.resolve();
} catch {
  started = WebAssembly.instantiate(decodeBase64(wasmBase64)).then(({ module, instance }) => {
    compiled = module;
    attach(instance.exports, instantiate);
  });
  // The reason reaches whoever awaits ready(); no unhandled rejection else.
  started.catch(() => {});
}
// A function, and a promise-like for code written as \`await ready\`.
function ready() {
  return started;
}
ready.then = (settled, failed) => started.then(settled, failed);
const api = { ...talvenor, ready };
`;

const esm = header + core + loader + `
export const { ${names.join(', ')} } = api;
export { ready };
export default api;
`.replace("'use strict';\n", '');

const cjs = header + core + loader + `
module.exports = api;
module.exports.default = module.exports;
`;

// talvenor/lite: the tables made from the rules, then the plain check.
const lite = `// talvenor/lite ${version}: generated from Talvenor's js/ folder.
${readFileSync(liteTablesPath, 'utf8')}
${readFileSync(join(source, 'src/lite.js'), 'utf8')}`;
const liteNames = ['normalise', 'isValid', 'check', 'messageOf', 'reasons'];
const liteCjs = `'use strict';\n${lite.replace(/^export (function|const) /gm, '$1 ')}
module.exports = { ${liteNames.join(', ')} };
`;

mkdirSync(outDir, { recursive: true });
writeFileSync(join(outDir, 'lite.mjs'), lite);
writeFileSync(join(outDir, 'lite.cjs'), liteCjs);
writeFileSync(join(outDir, 'talvenor.mjs'), esm);
writeFileSync(join(outDir, 'talvenor.cjs'), cjs);
const manifest = JSON.parse(readFileSync(join(source, 'package.json'), 'utf8'));
manifest.version = version;
delete manifest.devDependencies;
writeFileSync(join(outDir, 'package.json'), JSON.stringify(manifest, null, 2) + '\n');
for (const file of ['talvenor.d.ts', 'lite.d.ts', 'README.md']) copyFileSync(join(source, file), join(outDir, file));
// The same declarations, read by TypeScript as those of the CommonJS entries.
copyFileSync(join(source, 'talvenor.d.ts'), join(outDir, 'talvenor.d.cts'));
writeFileSync(join(outDir, 'lite.d.cts'), readFileSync(join(source, 'lite.d.ts'), 'utf8').replace("'./talvenor.js'", "'./talvenor.cjs'"));
copyFileSync(join(source, '../LICENSE'), join(outDir, 'LICENSE'));
