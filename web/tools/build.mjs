// Lays out the page in an output folder: the static files of web/src, and
// rules-worker.js, which holds the rules package (its CommonJS entry) and
// the worker's code in one function whose text the page starts as a Web
// Worker from a blob: URL.
//
// Why so: a page opened from disk (file://) has an opaque origin, and
// Chromium then refuses module scripts and workers loaded by URL, while
// classic scripts and blob: workers still run. The CommonJS entry is plain
// code that a function can wrap as it is; it compiles the WebAssembly at
// once, which a worker may do.
//
// Before writing, the assembled worker is run here in a bare context, as a
// browser would start it, and must answer a question.
//
// Last, sw.js, the service worker that keeps the page for offline use, is
// made from sw-template.js with the list of every file laid out and a digest
// of their contents, so that a changed page is a changed sw.js.
//
//   node build.mjs <talvenor.cjs> <output-folder> [more files to copy...]
//   (a file given as <path>=<name> is copied under that name, which may
//   hold a folder)
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync, mkdirSync, readdirSync, copyFileSync } from 'node:fs';
import { basename, join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const [packageEntry, outDir, ...extraFiles] = process.argv.slice(2);
if (!packageEntry || !outDir) {
  console.error('usage: node build.mjs <talvenor.cjs> <output-folder> [more files to copy...]');
  process.exit(2);
}
const source = join(dirname(fileURLToPath(import.meta.url)), '../src');

const workerParts = ['csv.js', 'rules-worker.js'].map((file) =>
  readFileSync(join(source, 'worker', file), 'utf8'));
const worker = `// Made by web/tools/build.mjs from the rules package and web/src/worker/.
// The page starts a worker from this function's text (see rules-client.js).
async function TalvenorRulesWorker() {
  // Questions that come before the rules are ready wait here.
  const early = [];
  self.onmessage = (event) => early.push(event);

  try {
    // The rules package, as CommonJS loads it.
    const module = { exports: {} };
    (function (module, exports) {
${readFileSync(packageEntry, 'utf8')}
    })(module, module.exports);

${workerParts.join('\n')}

    await startRulesWorker(module.exports, early);
  } catch (error) {
    // Rules that cannot start (a browser without WebAssembly, say): every
    // question gets the reason as its answer.
    const refuse = (event) => self.postMessage({ id: event.data.id, error: String(error) });
    self.onmessage = refuse;
    early.forEach(refuse);
  }
}
`;

// Starts the worker in a context with only what a browser's worker offers
// of what it uses, asks it for the places and waits for the answer.
async function tryWorker() {
  const answers = [];
  const self = { postMessage: (message) => answers.push(message) };
  const context = vm.createContext({
    self, TextDecoder, TextEncoder, WebAssembly, atob, btoa, crypto: globalThis.crypto, Blob,
  });
  vm.runInContext(`${worker}\nTalvenorRulesWorker();`, context, { filename: 'rules-worker.js' });
  self.onmessage({ data: { id: 1, op: 'places', args: [] } });
  for (let i = 0; i < 100 && answers.length === 0; i++) await new Promise((r) => setTimeout(r, 10));
  const answer = answers[0];
  if (!answer || answer.error || !Array.isArray(answer.result) || answer.result.length === 0) {
    throw new Error(`the worker did not answer as it should: ${JSON.stringify(answer)}`);
  }
}

try {
  await tryWorker();
} catch (error) {
  console.error(`build.mjs: ${error.message}`);
  process.exit(1);
}

mkdirSync(outDir, { recursive: true });
for (const entry of readdirSync(source, { withFileTypes: true })) {
  if (entry.isFile()) copyFileSync(join(source, entry.name), join(outDir, entry.name));
}
for (const file of extraFiles) {
  const [from, name = basename(from)] = file.split('=');
  mkdirSync(dirname(join(outDir, name)), { recursive: true });
  copyFileSync(from, join(outDir, name));
}
writeFileSync(join(outDir, 'rules-worker.js'), worker);

// Every file of the page but the worker itself, as paths relative to it.
function filesUnder(folder, prefix = '') {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => entry.isDirectory()
    ? filesUnder(join(folder, entry.name), `${prefix}${entry.name}/`)
    : [`${prefix}${entry.name}`]).filter((file) => file !== 'sw.js').sort();
}
const files = filesUnder(outDir);
const digest = createHash('sha256');
for (const file of files) digest.update(`${file}\0`).update(readFileSync(join(outDir, file)));
writeFileSync(join(outDir, 'sw.js'), readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'sw-template.js'), 'utf8')
  .replace('@VERSION@', digest.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(files)));
