// talvenor/lite: the check in plain JavaScript, for a page that wants it
// small and without WebAssembly. Its tables (above, made by
// talvenor_lite_tables) come from the rules in C++; js/test/lite.test.mjs
// holds every answer to the WebAssembly module's.

function requireString(name, text) {
  if (typeof text !== 'string') {
    const got = text === null ? 'null' : Array.isArray(text) ? 'an array' : typeof text;
    throw new TypeError(`talvenor: ${name} expects a string, got ${got}`);
  }
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

// a-z read as A-Z, nothing else.
function upper(code) {
  return code >= 97 && code <= 122 ? code - 32 : code;
}

// Drops what copying brings along, folds full width and lower case, trims
// white space at the ends; a lone surrogate becomes U+FFFD as in the module.
export function normalise(text) {
  requireString('normalise', text);
  let out = text.replace(LONE_SURROGATE, '\uFFFD').replace(DROPPED, '');
  for (const [first, last, ascii] of FOLDED) {
    const run = new RegExp(`[\\u{${first.toString(16)}}-\\u{${last.toString(16)}}]`, 'gu');
    out = out.replace(run, (c) => String.fromCharCode(ascii + c.codePointAt(0) - first));
  }
  return out.replace(TRIMMED, '');
}

// Whether the text is a valid number of any kind; with { normalise: true }
// after normalise(), as a person types it.
export function isValid(text, options) {
  requireString('isValid', text);
  if (options !== undefined && options.normalise) text = normalise(text);
  if (text.length !== 10) return false;
  const letter = LETTER_SUMS[upper(text.charCodeAt(0)) - 65];
  const second = text.charCodeAt(1);
  if (letter === undefined || SECOND_KINDS[upper(second)] === undefined) return false;
  let sum = letter + SECOND_SUMS[upper(second)];
  for (let i = 2; i < 10; ++i) {
    const digit = text.charCodeAt(i) - 48;
    if (digit < 0 || digit > 9) return false;
    sum += digit * SERIAL_WEIGHTS[i - 2];
  }
  return sum % 10 === 0;
}

// The check's report: the id (a-z upper-cased), valid, the reason, the
// offending position, and the kind, gender and letter where known.
export function check(text) {
  requireString('check', text);
  const id = text.replace(LONE_SURROGATE, '\uFFFD').replace(/[a-z]+/g, (run) => run.toUpperCase());
  const report = { id, valid: false, reason: '', position: null, kind: null, gender: null, letter: null };
  const characters = Array.from(id);
  const fail = (reason, position = null) => Object.assign(report, { reason: REASONS[reason], position });
  if (characters.length === 0) return fail(1);
  if (characters.length !== 10) return fail(2);
  const codes = characters.map((c) => (c.length === 1 ? c.charCodeAt(0) : 0x10000));
  if (LETTER_SUMS[codes[0] - 65] === undefined) return fail(3, 0);
  report.letter = characters[0];
  if (!(SECOND_SUMS[codes[1]] >= 0)) return fail(4, 1);
  for (let i = 2; i < 10; ++i) {
    if (codes[i] < 48 || codes[i] > 57) return fail(4, i);
  }
  const kind = SECOND_KINDS[codes[1]];
  if (kind === undefined) return fail(5, 1);
  [report.kind, report.gender] = kind;
  if (!isValid(id)) return fail(6, 9);
  report.valid = true;
  return fail(0);
}

// A short message for a reason (check(text).reason), in Chinese ('zh', the
// desktop window's texts) or English ('en').
export function messageOf(reason, lang = 'zh') {
  const index = REASONS.indexOf(reason);
  if (index < 0) throw new RangeError(`talvenor: messageOf: ${JSON.stringify(reason)} is none of ${REASONS.join(', ')}`);
  if (!Object.hasOwn(MESSAGES, lang)) throw new RangeError(`talvenor: messageOf: language ${JSON.stringify(lang)} is none of ${Object.keys(MESSAGES).join(', ')}`);
  return MESSAGES[lang][index];
}

export const reasons = REASONS;
