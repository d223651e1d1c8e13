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

  function check(text) {
    requireString('check', text);
    const count = put(text);
    const result = wasm.talvenor_check(count);
    let id = text;
    if (result > 0xffff) {
      views();
      id = count <= 64
        ? String.fromCharCode.apply(null, heap16.subarray(unitsAt, unitsAt + count))
        : new TextDecoder('utf-16le').decode(heap16.subarray(unitsAt, unitsAt + count));
    }
    const r = shapeReport(result & 0xffff);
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
      return wasm.talvenor_is_valid_ten(
        text.charCodeAt(0) | (text.charCodeAt(1) << 16),
        text.charCodeAt(2) | (text.charCodeAt(3) << 16),
        text.charCodeAt(4) | (text.charCodeAt(5) << 16),
        text.charCodeAt(6) | (text.charCodeAt(7) << 16),
        text.charCodeAt(8) | (text.charCodeAt(9) << 16)) !== 0;
    }
    return wasm.talvenor_is_valid(put(text)) !== 0;
  }

  // checkMany works through its texts this many at a time, joined by a
  // separator and encoded at once into `batchBytes` (growing as needed),
  // with their lengths and reasons at `batchAt`.
  const BATCH = 4096;
  const batchAt = wasm.talvenor_alloc(BATCH * 5);
  const encoder = new TextEncoder();
  let batchBytes = 0;
  let batchBytesRoom = 0;

  function checkMany(texts) {
    if (!Array.isArray(texts)) {
      throw new TypeError(`talvenor: checkMany expects an array of strings, got ${describe(texts)}`);
    }
    const count = texts.length;
    const reasons = new Uint8Array(count);
    const lengthsAt = batchAt >>> 2;
    const reasonsAt = batchAt + BATCH * 4;
    for (let first = 0; first < count; first += BATCH) {
      const end = Math.min(count, first + BATCH);
      views();
      const lengths = heap32;
      let units = 0;
      for (let i = first; i < end; ++i) {
        const text = texts[i];
        if (typeof text !== 'string') {
          throw new TypeError(`talvenor: checkMany expects an array of strings, got ${describe(text)} at index ${i}`);
        }
        lengths[lengthsAt + i - first] = text.length;
        units += text.length + 1;
      }
      // Each unit takes at most three bytes of UTF-8.
      if (units * 3 > batchBytesRoom) {
        if (batchBytesRoom > 0) wasm.talvenor_free(batchBytes);
        batchBytesRoom = units * 3;
        batchBytes = wasm.talvenor_alloc(batchBytesRoom);
        views();
      }
      const joined = (first === 0 && end === count ? texts : texts.slice(first, end)).join('\n');
      const { written } = encoder.encodeInto(joined, heap8.subarray(batchBytes, batchBytes + batchBytesRoom));
      wasm.talvenor_check_many(batchBytes, written, batchAt, end - first, reasonsAt);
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
  function randomSeedWords() {
    const words = new Uint32Array(2);
    globalThis.crypto.getRandomValues(words);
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
