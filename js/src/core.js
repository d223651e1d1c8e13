// The package's JavaScript side, shared by its ES module and CommonJS
// entries: it marshals text into the WebAssembly module (the rules, in C++)
// and turns what comes back into JavaScript values. Every name, table and
// error text comes from the module; the one check made here, of a text of
// ASCII characters, reads the rules' own tables (see asciiShape).

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'string') return `the string ${JSON.stringify(value.length > 40 ? value.slice(0, 40) + '…' : value)}`;
  if (typeof value === 'object') return 'an object';
  if (typeof value === 'number' || typeof value === 'bigint' || typeof value === 'boolean') return `${typeof value} ${String(value)}`;
  return typeof value;
}

function createTalvenor(wasm) {
  const memory = wasm.memory;
  const decoder = new TextDecoder();
  // A leading U+FEFF is a character of the id, not a byte order mark.
  const utf16Decoder = new TextDecoder('utf-16le', { ignoreBOM: true });
  let heap8 = new Uint8Array(memory.buffer);
  let heap16 = new Uint16Array(memory.buffer);

  // Memory that grows gets a new buffer; views of the old one are empty.
  function views() {
    if (heap8.length === 0) {
      heap8 = new Uint8Array(memory.buffer);
      heap16 = new Uint16Array(memory.buffer);
    }
  }

  function readJson() {
    return JSON.parse(readOutput());
  }

  // The rules' names, by the numbers the module uses for them.
  wasm.talvenor_names();
  const NAMES = readJson();
  const REASONS = Object.freeze(NAMES.reasons);
  const VERIFY_OUTCOMES = NAMES.verifyOutcomes;
  const GENDER_NAMES = NAMES.genders.map((name) => `'${name}'`).join(' or ');

  // Where the text of a call goes, as UTF-16 units: the address (in
  // units) of room for unitsRoom of them.
  let unitsRoom = 64;
  let unitsAt = wasm.talvenor_units(unitsRoom) >>> 1;
  views();

  // Writes the text's units to the module; returns their count.
  function put(text) {
    const count = text.length;
    if (count > unitsRoom) {
      unitsRoom = count;
      unitsAt = wasm.talvenor_units(unitsRoom) >>> 1;
    }
    views();
    const heap = heap16;
    const at = unitsAt;
    for (let i = 0; i < count; ++i) heap[at + i] = text.charCodeAt(i);
    return count;
  }

  function readOutput() {
    views();
    const at = wasm.talvenor_output();
    return decoder.decode(heap8.subarray(at, at + wasm.talvenor_output_size()));
  }

  // Calls into the module that may end in a throw of the rules: the throw
  // traps, and comes out here as a RangeError with the rules' message.
  function guarded(name, call) {
    const stack = wasm.__stack_pointer.value;
    try {
      return call();
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      wasm.__stack_pointer.value = stack;
      if (!wasm.talvenor_take_thrown()) throw error;
      views();
      const at = wasm.talvenor_thrown_message();
      const end = heap8.indexOf(0, at);
      throw new RangeError(`talvenor: ${name}: ${decoder.decode(heap8.subarray(at, end))}`);
    }
  }

  function requireString(name, text) {
    if (typeof text !== 'string') {
      throw new TypeError(`talvenor: ${name} expects a string, got ${describe(text)}`);
    }
  }

  // What a check reports beyond "id", made once for each of the rules'
  // result shapes when first seen: the rules' own JSON report.
  const shapeReports = new Array(wasm.talvenor_shape_count());
  function shapeReport(shape) {
    let report = shapeReports[shape];
    if (report === undefined) {
      wasm.talvenor_shape_report(shape);
      const json = readJson();
      report = {
        valid: json.valid,
        reason: json.reason,
        position: json.position,
        kind: json.kind,
        gender: json.gender,
        letter: json.letter,
        place: json.place,
        currentPlace: json.current_place,
        category: json.category,
        notes: Object.freeze(json.notes),
      };
      shapeReports[shape] = report;
    }
    return report;
  }

  // The rules' tables for texts of ASCII characters (the module's
  // check_tables.cpp), copied out once, in the module's order.
  const tables = (() => {
    let at = wasm.talvenor_check_tables();
    const take = (count) => {
      const values = Array.from(new Int16Array(memory.buffer, at, count));
      at += 2 * count;
      return values;
    };
    const [idLength, shapeCount, badFormResults, emptyShape, wrongLengthShape] = take(5);
    const byByte = () => take(0x80);
    return {
      idLength, badFormResults, emptyShape, wrongLengthShape,
      letterTerm: byByte(), rowStart: byByte(),
      secondValue: byByte(), secondBase: byByte(), categoryStride: byByte(), holdsMatters: byByte(),
      categoryIndex: byByte(), digitValue: byByte(), upper: byByte(),
      weights: take(idLength), reasons: take(shapeCount),
    };
  })();
  const ID_LENGTH = tables.idLength;
  if (ID_LENGTH !== 10) throw new Error(`talvenor: the module's numbers have ${ID_LENGTH} characters; this side reads ten`);
  const LETTER_TERM = Int8Array.from(tables.letterTerm);
  const ROW_START = Int16Array.from(tables.rowStart);
  const SECOND_VALUE = Int8Array.from(tables.secondValue);
  const SECOND_BASE = Int8Array.from(tables.secondBase);
  const CATEGORY_STRIDE = Int8Array.from(tables.categoryStride);
  const HOLDS_MATTERS = Int8Array.from(tables.holdsMatters);
  const CATEGORY_INDEX = Int8Array.from(tables.categoryIndex);
  const DIGIT = Int8Array.from(tables.digitValue);
  const UPPER = Uint8Array.from(tables.upper);
  const REASON_OF_SHAPE = Uint8Array.from(tables.reasons);
  const { badFormResults: BAD_FORM, emptyShape: EMPTY_SHAPE, wrongLengthShape: WRONG_LENGTH_SHAPE } = tables;
  const [, W1, W2, W3, W4, W5, W6, W7, W8, W9] = tables.weights;
  const OK = REASONS.indexOf('ok');

  // The shape (the module's IDShape) of a text of ASCII characters, or -1
  // for any other text. For ten characters it is the rules' ResultIndex
  // (check_core.hpp) on their own tables: the form left to right (the
  // first bad position wins), then the kind named by the second character,
  // the category by the third, and whether the weighted sum holds. A text
  // of ASCII has as many characters as units. With `withId`, the report's
  // id of the text is left in asciiShapeId: a-z upper-cased.
  let asciiShapeId = '';
  function asciiShape(text, withId) {
    const count = text.length;
    if (count !== ID_LENGTH) {
      for (let i = 0; i < count; ++i) if (text.charCodeAt(i) >= 0x80) return -1;
      if (withId) asciiShapeId = asciiId(text);
      return count === 0 ? EMPTY_SHAPE : WRONG_LENGTH_SHAPE;
    }
    const c0 = text.charCodeAt(0), c1 = text.charCodeAt(1), c2 = text.charCodeAt(2), c3 = text.charCodeAt(3);
    const c4 = text.charCodeAt(4), c5 = text.charCodeAt(5), c6 = text.charCodeAt(6), c7 = text.charCodeAt(7);
    const c8 = text.charCodeAt(8), c9 = text.charCodeAt(9);
    if ((c0 | c1 | c2 | c3 | c4 | c5 | c6 | c7 | c8 | c9) >= 0x80) return -1;
    if (withId) {
      const u0 = UPPER[c0], u1 = UPPER[c1], u2 = UPPER[c2], u3 = UPPER[c3], u4 = UPPER[c4];
      const u5 = UPPER[c5], u6 = UPPER[c6], u7 = UPPER[c7], u8 = UPPER[c8], u9 = UPPER[c9];
      const same = ((u0 ^ c0) | (u1 ^ c1) | (u2 ^ c2) | (u3 ^ c3) | (u4 ^ c4) | (u5 ^ c5) | (u6 ^ c6) | (u7 ^ c7) | (u8 ^ c8) | (u9 ^ c9)) === 0;
      asciiShapeId = same ? text : String.fromCharCode(u0, u1, u2, u3, u4, u5, u6, u7, u8, u9);
    }
    const row = ROW_START[c0];
    const value = SECOND_VALUE[c1];
    const d2 = DIGIT[c2], d3 = DIGIT[c3], d4 = DIGIT[c4], d5 = DIGIT[c5];
    const d6 = DIGIT[c6], d7 = DIGIT[c7], d8 = DIGIT[c8], d9 = DIGIT[c9];
    if ((value | d2 | d3 | d4 | d5 | d6 | d7 | d8 | d9) < 0) {
      const position = value < 0 ? 1 : d2 < 0 ? 2 : d3 < 0 ? 3 : d4 < 0 ? 4 : d5 < 0 ? 5 : d6 < 0 ? 6 : d7 < 0 ? 7 : d8 < 0 ? 8 : 9;
      return row + BAD_FORM + position;
    }
    const sum = LETTER_TERM[c0] + W1 * value + W2 * d2 + W3 * d3 + W4 * d4 + W5 * d5 + W6 * d6 + W7 * d7 + W8 * d8 + W9 * d9;
    // 1 when the sum is a multiple of 10, without a branch (whether it is
    // cannot be foretold).
    const holds = ((sum % 10) - 1) >>> 31;
    return row + SECOND_BASE[c1] + CATEGORY_STRIDE[c1] * CATEGORY_INDEX[c2] + (holds & HOLDS_MATTERS[c1]);
  }

  // The id of a text of ASCII characters: the text, unless a character
  // upper-cases.
  function asciiId(text) {
    const count = text.length;
    let i = 0;
    while (i < count) {
      const c = text.charCodeAt(i);
      if (UPPER[c] !== c) break;
      ++i;
    }
    if (i === count) return text;
    // Short ids (most) are quicker made from their codes than decoded.
    const codes = count <= 64 ? new Array(count) : new Uint8Array(count);
    for (let j = 0; j < count; ++j) codes[j] = UPPER[text.charCodeAt(j)];
    return count <= 64 ? String.fromCharCode.apply(null, codes) : decoder.decode(codes);
  }

  function reportOf(id, r) {
    return {
      id,
      valid: r.valid,
      reason: r.reason,
      position: r.position,
      kind: r.kind,
      gender: r.gender,
      letter: r.letter,
      place: r.place,
      currentPlace: r.currentPlace,
      category: r.category,
      notes: r.notes,
    };
  }

  function check(text) {
    if (typeof text !== 'string') requireString('check', text);
    let shape = asciiShape(text, true);
    let id = asciiShapeId;
    if (shape < 0) {
      // Any other text goes to the module, which leaves a changed id in
      // the units.
      id = text;
      const count = put(text);
      const result = wasm.talvenor_check(count);
      shape = result & 0xffff;
      if (result > 0xffff) {
        views();
        id = utf16Decoder.decode(heap16.subarray(unitsAt, unitsAt + count));
      }
    }
    return reportOf(id, shapeReports[shape] || shapeReport(shape));
  }

  // isValid's narrower look at ten units: valid only with a letter, a
  // second character that names a kind (its value counted at its weight),
  // and eight digits, all by the tables above, read by any unit: past ASCII
  // every entry says "none", as no such character is any of these.
  const VALID_TERM = new Int8Array(0x10000).fill(-1);
  const VALID_SECOND = new Int8Array(0x10000).fill(-1);
  const VALID_DIGIT = new Int8Array(0x10000).fill(-1);
  for (let c = 0; c < 0x80; ++c) {
    VALID_TERM[c] = LETTER_TERM[c];
    VALID_SECOND[c] = HOLDS_MATTERS[c] ? W1 * SECOND_VALUE[c] : -1;
    VALID_DIGIT[c] = DIGIT[c];
  }

  // Small enough to be inlined where it is called; other texts go on to
  // otherIsValid.
  function isValid(text) {
    if (typeof text !== 'string' || text.length !== ID_LENGTH) return otherIsValid(text);
    const term = VALID_TERM[text.charCodeAt(0)], second = VALID_SECOND[text.charCodeAt(1)];
    const d2 = VALID_DIGIT[text.charCodeAt(2)], d3 = VALID_DIGIT[text.charCodeAt(3)], d4 = VALID_DIGIT[text.charCodeAt(4)];
    const d5 = VALID_DIGIT[text.charCodeAt(5)], d6 = VALID_DIGIT[text.charCodeAt(6)], d7 = VALID_DIGIT[text.charCodeAt(7)];
    const d8 = VALID_DIGIT[text.charCodeAt(8)], d9 = VALID_DIGIT[text.charCodeAt(9)];
    if ((term | second | d2 | d3 | d4 | d5 | d6 | d7 | d8 | d9) < 0) return false;
    return (term + second + W2 * d2 + W3 * d3 + W4 * d4 + W5 * d5 + W6 * d6 + W7 * d7 + W8 * d8 + W9 * d9) % 10 === 0;
  }

  function otherIsValid(text) {
    if (typeof text !== 'string') requireString('isValid', text);
    const shape = asciiShape(text, false);
    if (shape >= 0) return REASON_OF_SHAPE[shape] === OK;
    return wasm.talvenor_is_valid(put(text)) !== 0;
  }

  function checkMany(texts) {
    if (!Array.isArray(texts)) {
      throw new TypeError(`talvenor: checkMany expects an array of strings, got ${describe(texts)}`);
    }
    const count = texts.length;
    const reasons = new Uint8Array(count);
    for (let i = 0; i < count; ++i) {
      const text = texts[i];
      if (typeof text !== 'string') {
        throw new TypeError(`talvenor: checkMany expects an array of strings, got ${describe(text)} at index ${i}`);
      }
      const shape = asciiShape(text, false);
      reasons[i] = shape >= 0 ? REASON_OF_SHAPE[shape] : wasm.talvenor_check_reason(put(text));
    }
    return reasons;
  }

  function verifyId(text) {
    requireString('verifyId', text);
    const outcome = VERIFY_OUTCOMES[guarded('verifyId', () => wasm.talvenor_verify(put(text)))];
    const json = readJson();
    return {
      outcome,
      text: json.text,
      message: json.message,
      caption: json.caption,
      isError: json.isError,
    };
  }

  // A random seed: from crypto.getRandomValues where there is one (browsers,
  // Node.js 19 and later), else from Math.random (Node.js 18 without
  // --experimental-global-webcrypto). Seeds only pick test data.
  function randomSeedWords() {
    const words = new Uint32Array(2);
    if (globalThis.crypto && typeof globalThis.crypto.getRandomValues === 'function') {
      globalThis.crypto.getRandomValues(words);
    } else {
      words[0] = Math.floor(Math.random() * 2 ** 32);
      words[1] = Math.floor(Math.random() * 2 ** 32);
    }
    return words;
  }

  function generateId(placePosition, gender) {
    // The module takes a 32-bit integer; the rules say which are places.
    if (typeof placePosition !== 'number' || (placePosition | 0) !== placePosition) {
      throw new TypeError(`talvenor: generateId expects a place position (an integer), got ${describe(placePosition)}`);
    }
    if (typeof gender !== 'string') {
      throw new TypeError(`talvenor: generateId expects a gender (${GENDER_NAMES}), got ${describe(gender)}`);
    }
    const seed = randomSeedWords();
    guarded('generateId', () => wasm.talvenor_generate_id(placePosition, put(gender), seed[0], seed[1]));
    return readOutput();
  }

  // generate()'s options: the rules' arguments, in the order the module
  // numbers them. Each takes a string, except those below, whose other
  // JavaScript types are turned into the text the rules read.
  wasm.talvenor_batch_argument_names();
  const GENERATE_NAMES = readJson();
  const WHOLE_NUMBER_TYPES = ['number', 'bigint', 'string'];
  const OPTION_TYPES = { count: WHOLE_NUMBER_TYPES, seed: WHOLE_NUMBER_TYPES, unique: ['boolean'], invalid: ['number', 'string'] };
  const GENERATE_OPTIONS = GENERATE_NAMES.map((name) => [name, OPTION_TYPES[name] || ['string']]);
  // The most elements an array can hold.
  const MOST_ROWS = 2 ** 32 - 1;

  function optionText(name, types, value) {
    if (!types.includes(typeof value)) {
      const wanted = types.map((type) => (type === 'bigint' ? 'a bigint' : `a ${type}`)).join(' or ');
      throw new TypeError(`talvenor: generate expects options.${name} to be ${wanted}, got ${describe(value)}`);
    }
    if (typeof value === 'number' && Number.isInteger(value) && !Number.isSafeInteger(value)) {
      throw new RangeError(`talvenor: generate: options.${name} ${value} is past the integers a number holds exactly; give it as a bigint or a string`);
    }
    return String(value);
  }

  function generate(options) {
    if (options === null || typeof options !== 'object' || Array.isArray(options)) {
      throw new TypeError(`talvenor: generate expects an options object such as { count: 10 }, got ${describe(options)}`);
    }
    for (const key of Object.keys(options)) {
      if (!GENERATE_NAMES.includes(key)) {
        throw new TypeError(`talvenor: generate has no option ${JSON.stringify(key)}; it takes ${GENERATE_NAMES.join(', ')}`);
      }
    }
    if (options.count === undefined) throw new TypeError('talvenor: generate expects options.count, the number of numbers');
    const texts = [];
    GENERATE_OPTIONS.forEach(([name, types], argument) => {
      const value = options[name];
      if (value === undefined) return;
      if (name === 'place' && Array.isArray(value)) {
        for (const place of value) texts.push([argument, optionText(name, types, place)]);
      } else {
        texts.push([argument, optionText(name, types, value)]);
      }
    });
    if (options.seed === undefined) {
      const [low, high] = randomSeedWords();
      texts.push([GENERATE_NAMES.indexOf('seed'), ((BigInt(high) << 32n) | BigInt(low)).toString()]);
    }
    wasm.talvenor_batch_reset();
    for (const [argument, text] of texts) {
      guarded('generate', () => wasm.talvenor_batch_argument(argument, put(text)));
    }
    const count = Number(String(options.count));
    if (count > MOST_ROWS) {
      throw new RangeError(`talvenor: generate: count ${options.count} is more than an array holds (${MOST_ROWS})`);
    }
    guarded('generate', () => wasm.talvenor_batch_open());
    const rows = [];
    while (rows.length < count) {
      if (guarded('generate', () => wasm.talvenor_batch_next(65536)) === 0) break;
      const chunk = readOutput().split('\n');
      chunk.pop();
      for (const row of chunk) rows.push(row);
    }
    return rows;
  }

  function normalise(text) {
    requireString('normalise', text);
    guarded('normalise', () => wasm.talvenor_normalise(put(text)));
    return readOutput();
  }

  // The options scan and mask share; keywords go to the module one by one.
  function scanOptions(name, options, allowed) {
    if (options === undefined) options = {};
    if (options === null || typeof options !== 'object' || Array.isArray(options)) {
      throw new TypeError(`talvenor: ${name} expects an options object as its second argument, got ${describe(options)}`);
    }
    for (const key of Object.keys(options)) {
      if (!allowed.includes(key)) {
        throw new TypeError(`talvenor: ${name} has no option ${JSON.stringify(key)}; it takes ${allowed.join(', ')}`);
      }
    }
    const { all = false, keywords = [] } = options;
    if (typeof all !== 'boolean') throw new TypeError(`talvenor: ${name} expects options.all to be a boolean, got ${describe(all)}`);
    if (!Array.isArray(keywords) || !keywords.every((word) => typeof word === 'string')) {
      throw new TypeError(`talvenor: ${name} expects options.keywords to be an array of strings, got ${describe(keywords)}`);
    }
    wasm.talvenor_scan_reset();
    for (const word of keywords) guarded(name, () => wasm.talvenor_scan_keyword(put(word)));
    return { all, options };
  }

  function scan(text, options) {
    requireString('scan', text);
    const { all } = scanOptions('scan', options, ['all', 'keywords']);
    guarded('scan', () => wasm.talvenor_scan(put(text), all));
    return JSON.parse(readOutput()).map((find) => ({
      line: find.line,
      column: find.column,
      offset: find.offset,
      length: find.length,
      found: text.slice(find.offset, find.offset + find.length),
      id: find.id,
      kind: find.kind,
      valid: find.valid,
      reason: find.reason,
      confidence: find.confidence,
      keyword: find.keyword,
    }));
  }

  function mask(text, options) {
    requireString('mask', text);
    const { all, options: given } = scanOptions('mask', options, ['keep', 'all', 'keywords']);
    const { keep } = given;
    if (keep !== undefined) {
      let keepText;
      if (typeof keep === 'string') {
        keepText = keep;
      } else if (Array.isArray(keep) && keep.length === 2 && keep.every((n) => typeof n === 'number')) {
        keepText = keep.join(',');
      } else {
        throw new TypeError(`talvenor: mask expects options.keep to be "HEAD,TAIL" or [head, tail], got ${describe(keep)}`);
      }
      guarded('mask: keep', () => wasm.talvenor_mask_keep(put(keepText)));
    }
    guarded('mask', () => wasm.talvenor_mask(put(text), all));
    return readOutput();
  }

  let placeList;
  function places() {
    if (placeList === undefined) {
      guarded('places', () => wasm.talvenor_places());
      placeList = readJson().map((place, position) => Object.freeze({ position, ...place }));
    }
    return placeList.slice();
  }

  return {
    check,
    isValid,
    checkMany,
    reasons: REASONS,
    verifyId,
    generateId,
    generate,
    normalise,
    scan,
    mask,
    places,
  };
}
