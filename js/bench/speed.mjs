// The package's speed on the same texts in memory, in one run, against
// two measures: the floor, a loop that only reads every character code of
// each text (what V8 spends before any rule), and a plain JavaScript check
// written as people write it (a regular expression for the form, then the
// weighted sum). Then scan against mask over the same 12 M characters.
//   node speed.mjs <package dir> <corpus file, one text a line>
import { readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, corpusPath] = process.argv.slice(2);
const talvenor = await import(pathToFileURL(join(resolve(packageDir), 'talvenor.mjs')).href);
const lite = await import(pathToFileURL(join(resolve(packageDir), 'lite.mjs')).href);
const texts = readFileSync(corpusPath, 'utf8').split('\n');
if (texts[texts.length - 1] === '') texts.pop();

// --- The plain check -------------------------------------------------------
const LETTER_CODES = {
  A: 10, B: 11, C: 12, D: 13, E: 14, F: 15, G: 16, H: 17, I: 34, J: 18, K: 19, L: 20, M: 21,
  N: 22, O: 35, P: 23, Q: 24, R: 25, S: 26, T: 27, U: 28, V: 29, W: 32, X: 30, Y: 31, Z: 33,
};
function plainIsValid(id) {
  id = id.toUpperCase();
  if (!/^[A-Z][12ABCD89]\d{8}$/.test(id)) return false;
  const code = LETTER_CODES[id[0]];
  // An old-form resident number's second letter counts with its code's units.
  const second = /[A-D]/.test(id[1]) ? LETTER_CODES[id[1]] % 10 : Number(id[1]);
  let sum = Math.floor(code / 10) + (code % 10) * 9 + second * 8;
  for (let i = 2; i < 9; i++) sum += Number(id[i]) * (9 - i);
  sum += Number(id[9]);
  return sum % 10 === 0;
}

// --- Timing ----------------------------------------------------------------
// The best of a few rounds over every text, in nanoseconds per text.
function time(name, round) {
  let best = Infinity;
  let answer;
  for (let run = 0; run < 5; ++run) {
    const start = process.hrtime.bigint();
    answer = round();
    const took = Number(process.hrtime.bigint() - start) / texts.length;
    if (took < best) best = took;
  }
  return { name, perText: best, answer };
}

const floor = time('floor: read every code', () => {
  let sum = 0;
  for (let i = 0; i < texts.length; ++i) {
    const text = texts[i];
    for (let j = 0; j < text.length; ++j) sum += text.charCodeAt(j);
  }
  return sum;
});
// What any check in the module costs at least: the floor, plus writing
// each code into the module's memory and one call that does nothing (a
// bare instance of the package's module, talvenor.wasm beside the package).
const bare = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(join(resolve(packageDir), '../talvenor.wasm')))).exports;
bare._initialize();
const bareAt = bare.talvenor_units(64) >>> 1;
const bareUnits = new Uint16Array(bare.memory.buffer);
const handOver = time('floor + call the module', () => {
  let sum = 0;
  for (let i = 0; i < texts.length; ++i) {
    const text = texts[i];
    const length = Math.min(text.length, 64);
    for (let j = 0; j < length; ++j) bareUnits[bareAt + j] = text.charCodeAt(j);
    sum += bare.talvenor_output_size();
  }
  return sum;
});
const plain = time('plain JavaScript check', () => {
  let valid = 0;
  for (let i = 0; i < texts.length; ++i) if (plainIsValid(texts[i])) ++valid;
  return valid;
});
const isValid = time('isValid', () => {
  let valid = 0;
  for (let i = 0; i < texts.length; ++i) if (talvenor.isValid(texts[i])) ++valid;
  return valid;
});
const check = time('check', () => {
  let valid = 0;
  for (let i = 0; i < texts.length; ++i) if (talvenor.check(texts[i]).valid) ++valid;
  return valid;
});
const liteIsValid = time('lite isValid', () => {
  let valid = 0;
  for (let i = 0; i < texts.length; ++i) if (lite.isValid(texts[i])) ++valid;
  return valid;
});
const checkMany = time('checkMany', () => {
  const reasons = talvenor.checkMany(texts);
  let valid = 0;
  for (let i = 0; i < reasons.length; ++i) if (reasons[i] === 0) ++valid;
  return valid;
});

console.log(`${texts.length} texts; valid by the plain check ${plain.answer}, by talvenor ${isValid.answer}, by lite ${liteIsValid.answer}`);
for (const result of [floor, handOver, plain, isValid, liteIsValid, check, checkMany]) {
  const overFloor = result.perText / floor.perText;
  const overPlain = result.perText / plain.perText;
  console.log(`${result.name.padEnd(24)} ${result.perText.toFixed(1).padStart(7)} ns/text  ${overFloor.toFixed(2).padStart(6)}x the floor's time  ${overPlain.toFixed(2).padStart(6)}x the plain check's`);
}

// scan against mask: the corpus joined into lines of text, 12 M characters.
let prose = '';
for (let i = 0; prose.length < 12_000_000; ++i) prose += `客戶 ${texts[i % texts.length]} 來電\n`;
prose = prose.slice(0, 12_000_000);
const seconds = (call) => {
  let best = Infinity;
  for (let run = 0; run < 3; ++run) {
    const start = process.hrtime.bigint();
    call();
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
};
const scanTime = seconds(() => talvenor.scan(prose));
const maskTime = seconds(() => talvenor.mask(prose));
console.log(`scan of ${prose.length} characters ${scanTime.toFixed(2)} s, mask ${maskTime.toFixed(2)} s: scan takes ${(scanTime / maskTime).toFixed(2)}x mask's time`);
