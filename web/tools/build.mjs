// Lays out the page in an output folder: the static files of web/src and
// rules-worker.js, which holds the rules module and the worker's code in one
// function whose text the page starts as a Web Worker from a blob: URL.
//
// Why one function: a page opened from disk (file://) has an opaque origin,
// and Chromium then refuses module scripts and workers loaded by URL; classic
// scripts and blob: workers still run. The rules module is an ES module, so
// its exports are turned into plain declarations here, and the result is
// checked against what Node imports from the same file.
//
//   node build.mjs <rules-module.mjs> <output-folder> [more files to copy...]
import { readFileSync, writeFileSync, mkdirSync, readdirSync, copyFileSync } from 'node:fs';
import { basename, join, dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import vm from 'node:vm';

const [modulePath, outDir, ...extraFiles] = process.argv.slice(2);
if (!modulePath || !outDir) {
  console.error('usage: node build.mjs <rules-module.mjs> <output-folder>');
  process.exit(2);
}
const source = dirname(fileURLToPath(import.meta.url)) + '/../src';

function fail(message) {
  console.error(`build.mjs: ${message}`);
  process.exit(1);
}

// The module's text with each `export` turned into the declaration it
// exports; returns the text and the exported name -> local name pairs.
function withoutExports(text) {
  const names = new Map();
  let out = text.replace(
    /^export\s+(default\s+)?((?:async\s+)?function\*?|class|const|let|var)\s+([A-Za-z_$][\w$]*)/gm,
    (_, isDefault, keyword, name) => {
      names.set(isDefault ? 'default' : name, name);
      return `${keyword} ${name}`;
    });
  out = out.replace(/^export\s*\{([^}]*)\}\s*;?/gm, (_, list) => {
    for (const item of list.split(',').map((s) => s.trim()).filter(Boolean)) {
      const [local, exported = local] = item.split(/\s+as\s+/);
      names.set(exported.trim(), local.trim());
    }
    return '';
  });
  // const/let exported by destructuring would need more than this: say so.
  const left = out.match(/^\s*(export|import)\b.*$/m) || out.match(/\bimport\.meta\b|\bimport\s*\(/);
  if (left) fail(`the rules module has a form this build does not take: ${left[0].trim()}`);
  return { text: out, names };
}

const moduleText = readFileSync(modulePath, 'utf8');
const { text, names } = withoutExports(moduleText);
const exported = [...names.keys()].sort();
const imported = Object.keys(await import(pathToFileURL(resolve(modulePath)).href)).sort();
if (exported.join() !== imported.join()) {
  fail(`exports found (${exported}) differ from the module's own (${imported})`);
}
const namespace = [...names].map(([name, local]) => `${JSON.stringify(name)}: ${local}`).join(', ');

const workerParts = ['csv.js', 'rules-worker.js'].map((file) =>
  readFileSync(join(source, 'worker', file), 'utf8'));
const worker = `// Made by web/tools/build.mjs from the rules module and web/src/worker/.
// The page starts a worker from this function's text (see rules-client.js).
// eslint-disable-next-line no-unused-vars
async function TalvenorRulesWorker() {
  // Requests that come before the rules are ready wait here.
  const early = [];
  self.onmessage = (event) => early.push(event);

${text}

${workerParts.join('\n')}

  await startRulesWorker({ ${namespace} }, early);
}
`;

// The worker's text must parse, and run far enough to expose the start.
try {
  new vm.Script(worker, { filename: 'rules-worker.js' });
} catch (error) {
  fail(`rules-worker.js does not parse: ${error.message}`);
}

mkdirSync(outDir, { recursive: true });
for (const entry of readdirSync(source, { withFileTypes: true })) {
  if (entry.isFile()) copyFileSync(join(source, entry.name), join(outDir, entry.name));
}
for (const file of extraFiles) copyFileSync(file, join(outDir, basename(file)));
writeFileSync(join(outDir, 'rules-worker.js'), worker);
