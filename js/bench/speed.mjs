// The package's speed against a plain JavaScript check written as people
// write it (a regular expression for the form, then the weighted sum over
// the characters), on the same texts in memory, in one run:
//   node speed.mjs <package dir> <corpus file, one text a line>
// Prints each as texts per second and as a ratio to the plain check.
import { readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, corpusPath] = process.argv.slice(2);
const talvenor = await import(pathToFileURL(join(resolve(packageDir), 'talvenor.mjs')).href);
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
const checkMany = time('checkMany', () => {
  const reasons = talvenor.checkMany(texts);
  let valid = 0;
  for (let i = 0; i < reasons.length; ++i) if (reasons[i] === 0) ++valid;
  return valid;
});

console.log(`${texts.length} texts; valid by the plain check ${plain.answer}, by talvenor ${isValid.answer}`);
for (const result of [plain, isValid, check, checkMany]) {
  const ratio = plain.perText / result.perText;
  console.log(`${result.name.padEnd(24)} ${result.perText.toFixed(1).padStart(7)} ns/text  ${ratio.toFixed(1).padStart(6)}x the plain check`);
}
