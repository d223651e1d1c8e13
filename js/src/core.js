// The package's JavaScript side, shared by its ES module and CommonJS
// entries: it marshals text into the WebAssembly module (the rules, in C++)
// and turns what comes back into JavaScript values. It decides nothing
// about numbers itself.

// Names of the window's verification outcomes, in the order of the rules'
// IDVerifyOutcome.
const VERIFY_OUTCOMES = Object.freeze(['empty', 'wrong-length', 'bad-format', 'bad-checksum', 'valid']);
// Names of the reasons, in the order of the rules' IDReason (checkMany's
// codes index it).
const REASONS = Object.freeze(['ok', 'empty', 'wrong-length', 'bad-letter', 'bad-form', 'impossible-second', 'bad-checksum']);
const GENDERS = Object.freeze(['male', 'female']);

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
  const utf16Decoder = new TextDecoder('utf-16le');
  let heap8 = new Uint8Array(memory.buffer);
  let heap16 = new Uint16Array(memory.buffer);
  let heap32 = new Uint32Array(memory.buffer);

  // Memory that grows gets a new buffer; views of the old one are empty.
  function views() {
    if (heap8.length === 0) {
      heap8 = new Uint8Array(memory.buffer);
      heap16 = new Uint16Array(memory.buffer);
      heap32 = new Uint32Array(memory.buffer);
    }
  }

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
      const json = JSON.parse(readOutput());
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

  // A string of ten units below 0x80, the common case, goes to the module
  // in three arguments, four bytes to each, and so does any other of up to
  // twelve; the rest through put(). ascii(text) packs those of other
  // lengths into `words`, or says it cannot.
  const words = [0, 0, 0];
  function ascii(text) {
    const count = text.length;
    if (count > 12) return false;
    let all = 0;
    words[0] = words[1] = words[2] = 0;
    for (let i = 0; i < count; ++i) {
      const c = text.charCodeAt(i);
      all |= c;
      words[i >> 2] |= c << ((i & 3) << 3);
    }
    return all < 0x80;
  }

  function check(text) {
    if (typeof text !== 'string') requireString('check', text);
    const count = text.length;
    let result = -1;
    if (count === 10) {
      const c0 = text.charCodeAt(0), c1 = text.charCodeAt(1), c2 = text.charCodeAt(2), c3 = text.charCodeAt(3);
      const c4 = text.charCodeAt(4), c5 = text.charCodeAt(5), c6 = text.charCodeAt(6), c7 = text.charCodeAt(7);
      const c8 = text.charCodeAt(8), c9 = text.charCodeAt(9);
      if ((c0 | c1 | c2 | c3 | c4 | c5 | c6 | c7 | c8 | c9) < 0x80) {
        result = wasm.talvenor_check_ascii(c0 | (c1 << 8) | (c2 << 16) | (c3 << 24), c4 | (c5 << 8) | (c6 << 16) | (c7 << 24), c8 | (c9 << 8), 10);
      }
    } else if (ascii(text)) {
      result = wasm.talvenor_check_ascii(words[0], words[1], words[2], count);
    }
    if (result < 0) result = wasm.talvenor_check(put(text));
    let id = text;
    if (result > 0xffff) {
      views();
      const h = heap16;
      const at = wasm.talvenor_units(0) >>> 1;
      id = count === 10
        ? String.fromCharCode(h[at], h[at + 1], h[at + 2], h[at + 3], h[at + 4], h[at + 5], h[at + 6], h[at + 7], h[at + 8], h[at + 9])
        : utf16Decoder.decode(h.subarray(at, at + count));
    }
    const r = shapeReports[result & 0xffff] || shapeReport(result & 0xffff);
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

  function isValid(text) {
    if (typeof text !== 'string') requireString('isValid', text);
    if (text.length === 10) {
      const c0 = text.charCodeAt(0), c1 = text.charCodeAt(1), c2 = text.charCodeAt(2), c3 = text.charCodeAt(3);
      const c4 = text.charCodeAt(4), c5 = text.charCodeAt(5), c6 = text.charCodeAt(6), c7 = text.charCodeAt(7);
      const c8 = text.charCodeAt(8), c9 = text.charCodeAt(9);
      if ((c0 | c1 | c2 | c3 | c4 | c5 | c6 | c7 | c8 | c9) < 0x80) {
        return wasm.talvenor_is_valid_ascii(c0 | (c1 << 8) | (c2 << 16) | (c3 << 24), c4 | (c5 << 8) | (c6 << 16) | (c7 << 24), c8 | (c9 << 8), 10) !== 0;
      }
    } else if (ascii(text)) {
      return wasm.talvenor_is_valid_ascii(words[0], words[1], words[2], text.length) !== 0;
    }
    return wasm.talvenor_is_valid(put(text)) !== 0;
  }

  // checkMany works through its texts this many at a time, each given to
  // the module by a record of four words at `batchAt` (see the module's
  // talvenor_check_many), their reasons after the records.
  const BATCH = 4096;
  const OTHER_TEXT = 0xffffffff;
  const batchAt = wasm.talvenor_alloc(BATCH * 17);

  function checkMany(texts) {
    if (!Array.isArray(texts)) {
      throw new TypeError(`talvenor: checkMany expects an array of strings, got ${describe(texts)}`);
    }
    const count = texts.length;
    const reasons = new Uint8Array(count);
    const reasonsAt = batchAt + BATCH * 16;
    for (let first = 0; first < count; first += BATCH) {
      const end = Math.min(count, first + BATCH);
      views();
      let records = heap32;
      let at = batchAt >>> 2;
      // Units of the other texts, written after the records are done.
      let others = 0;
      for (let i = first; i < end; ++i, at += 4) {
        const text = texts[i];
        if (typeof text !== 'string') {
          throw new TypeError(`talvenor: checkMany expects an array of strings, got ${describe(text)} at index ${i}`);
        }
        if (text.length === 10) {
          const c0 = text.charCodeAt(0), c1 = text.charCodeAt(1), c2 = text.charCodeAt(2), c3 = text.charCodeAt(3);
          const c4 = text.charCodeAt(4), c5 = text.charCodeAt(5), c6 = text.charCodeAt(6), c7 = text.charCodeAt(7);
          const c8 = text.charCodeAt(8), c9 = text.charCodeAt(9);
          if ((c0 | c1 | c2 | c3 | c4 | c5 | c6 | c7 | c8 | c9) < 0x80) {
            records[at] = c0 | (c1 << 8) | (c2 << 16) | (c3 << 24);
            records[at + 1] = c4 | (c5 << 8) | (c6 << 16) | (c7 << 24);
            records[at + 2] = c8 | (c9 << 8);
            records[at + 3] = 10;
            continue;
          }
        } else if (ascii(text)) {
          records[at] = words[0];
          records[at + 1] = words[1];
          records[at + 2] = words[2];
          records[at + 3] = text.length;
          continue;
        }
        records[at] = text.length;
        records[at + 3] = OTHER_TEXT;
        others += text.length;
      }
      if (others > 0) {
        if (others > unitsRoom) {
          unitsRoom = others;
          unitsAt = wasm.talvenor_units(unitsRoom) >>> 1;
          views();
          records = heap32;
        }
        const heap = heap16;
        let unit = unitsAt;
        at = batchAt >>> 2;
        for (let i = first; i < end; ++i, at += 4) {
          if (records[at + 3] !== OTHER_TEXT) continue;
          const text = texts[i];
          for (let j = 0; j < text.length; ++j) heap[unit + j] = text.charCodeAt(j);
          unit += text.length;
        }
      }
      wasm.talvenor_check_many(batchAt, end - first, reasonsAt);
      views();
      reasons.set(heap8.subarray(reasonsAt, reasonsAt + end - first), first);
    }
    return reasons;
  }

  function verifyId(text) {
    requireString('verifyId', text);
    const outcome = VERIFY_OUTCOMES[guarded('verifyId', () => wasm.talvenor_verify(put(text)))];
    const json = JSON.parse(readOutput());
    return {
      outcome,
      text: json.text,
      message: json.message,
      caption: json.caption,
      isError: outcome !== 'empty' && outcome !== 'valid',
    };
  }

  const regionCount = wasm.talvenor_region_count();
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
    if (typeof placePosition !== 'number' || !Number.isInteger(placePosition)) {
      throw new TypeError(`talvenor: generateId expects a place position (an integer), got ${describe(placePosition)}`);
    }
    if (placePosition < 0 || placePosition >= regionCount) {
      throw new RangeError(`talvenor: generateId: place position ${placePosition} is not from 0 to ${regionCount - 1}`);
    }
    const genderCode = GENDERS.indexOf(gender);
    if (typeof gender !== 'string') {
      throw new TypeError(`talvenor: generateId expects a gender ('male' or 'female'), got ${describe(gender)}`);
    }
    if (genderCode < 0) {
      throw new RangeError(`talvenor: generateId: gender ${JSON.stringify(gender)} is neither 'male' nor 'female'`);
    }
    const seed = randomSeedWords();
    guarded('generateId', () => wasm.talvenor_generate_id(placePosition, genderCode, seed[0], seed[1]));
    return readOutput();
  }

  // generate()'s options, in the order of the module's arguments, with the
  // JavaScript types each takes (turned into the text the rules read).
  const GENERATE_OPTIONS = [
    ['count', ['number', 'bigint', 'string']],
    ['kind', ['string']],
    ['place', ['string']],
    ['gender', ['string']],
    ['category', ['string']],
    ['seed', ['number', 'bigint', 'string']],
    ['unique', ['boolean']],
    ['invalid', ['number', 'string']],
  ];
  const GENERATE_NAMES = GENERATE_OPTIONS.map(([name]) => name);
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
      placeList = JSON.parse(readOutput()).map((place, position) => Object.freeze({ position, ...place }));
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
