// The package's JavaScript side, shared by its ES module and CommonJS
// entries: it marshals text into the WebAssembly module (the rules, in C++)
// and turns what comes back into JavaScript values. Every name, result,
// place and error text comes from the module: a check gives an index into
// the rules' list of possible results, read once at start-up.

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'string') return `the string ${JSON.stringify(value.length > 40 ? value.slice(0, 40) + '…' : value)}`;
  if (typeof value === 'object') return 'an object';
  if (typeof value === 'number' || typeof value === 'bigint' || typeof value === 'boolean') return `${typeof value} ${String(value)}`;
  return typeof value;
}

// A lone surrogate reaches the module, which reads UTF-8, as U+FFFD, and
// comes back so. The mask changes no character outside a number, so the
// masked text holds the same U+FFFD, in the same order, as the text's lone
// surrogates and own U+FFFD: each gets its unit back.
const LONE_OR_REPLACEMENT = /\uFFFD|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

function keepLoneSurrogates(text, masked) {
  if (!/[\uD800-\uDFFF]/.test(text)) return masked;
  const units = text.match(LONE_OR_REPLACEMENT) || [];
  const found = masked.match(/\uFFFD/g) || [];
  if (units.length !== found.length) return masked;
  let next = 0;
  return masked.replace(/\uFFFD/g, () => units[next++]);
}

// The most UTF-16 units a text handed to the module may have: with the
// UTF-8 copy and the result, the module's memory stays well inside the
// 4 GiB it can address.
const MOST_UNITS = 2 ** 27;

// A text this long, or a memory this large after a call, and the module is
// started afresh when nothing in it is still needed, so that the memory a
// big call took is given back.
const BIG_UNITS = 2 ** 22;
const BIG_MEMORY = 2 ** 28;

// The package's functions, before any module: attach() gives them one (the
// loader does, at once in Node.js, once compiled in a browser), and
// restart() a fresh instance of the same module.
function createTalvenor() {
  const notReady = new Proxy({}, {
    get() {
      throw new Error('talvenor: the WebAssembly module is not ready yet; await ready() first');
    },
  });
  let wasm = notReady;
  let memory;
  let startInstance;
  const decoder = new TextDecoder();
  // A leading U+FEFF is a character of the id, not a byte order mark.
  const utf16Decoder = new TextDecoder('utf-16le', { ignoreBOM: true });
  // Empty until a module is attached: the first call then reads the
  // memory of notReady, which says why.
  let heap8 = new Uint8Array(0);
  let heap16, heap32;

  // Memory that grows gets a new buffer; views of the old one are empty.
  function views() {
    if (heap8.length === 0) {
      memory = wasm.memory;
      heap8 = new Uint8Array(memory.buffer);
      heap16 = new Uint16Array(memory.buffer);
      heap32 = new Uint32Array(memory.buffer);
    }
  }

  function readJson() {
    return JSON.parse(readOutput());
  }

  // The rules' names, by the numbers the module uses for them; filled when
  // the first module is attached.
  const REASONS = [];
  // The encodings a file may be read in, and the types of number, by the
  // rules' names.
  const ENCODING_NAMES = [];
  let ENCODING_EXAMINED_BYTES;
  const NUMBER_TYPES = [];
  let VERIFY_OUTCOMES, GENDER_NAMES, GENERATE_NAMES, GENERATE_OPTIONS, MESSAGES, KINDS, CONFIDENCES;
  // Every result the rules' check can give, in the module's order: a check
  // answers with an index into this list. Each entry is made when first
  // met, from the rules' JSON report of an empty input without its "input"
  // and "id"; REASON_CODES holds its reason's code in REASONS, as checkMany
  // gives it (-1 until then).
  let RESULTS, REASON_CODES;

  // Where the text of a call goes, as UTF-16 units: the address (in
  // units) of room for unitsRoom of them.
  let unitsRoom, unitsAt;
  // Where the module keeps the texts' ends for checkMany; made at its
  // first call (-1 until then).
  let endsAt;
  // generateIter's batches still open in this instance.
  let openBatches = 0;

  function attach(exports, restart) {
    wasm = exports;
    startInstance = restart;
    wasm._initialize();
    memory = wasm.memory;
    heap8 = new Uint8Array(memory.buffer);
    heap16 = new Uint16Array(memory.buffer);
    heap32 = new Uint32Array(memory.buffer);
    unitsRoom = 64;
    unitsAt = wasm.talvenor_units(unitsRoom) >>> 1;
    endsAt = -1;
    openBatches = 0;
    views();
    if (REASONS.length > 0) return;
    wasm.talvenor_names();
    const names = readJson();
    REASONS.push(...names.reasons);
    Object.freeze(REASONS);
    VERIFY_OUTCOMES = names.verifyOutcomes;
    MESSAGES = { zh: names.zh, en: names.en };
    KINDS = names.kinds;
    CONFIDENCES = names.confidences;
    GENDER_NAMES = names.genders.map((name) => `'${name}'`).join(' or ');
    RESULTS = new Array(wasm.talvenor_possible_result_count());
    REASON_CODES = new Int8Array(RESULTS.length).fill(-1);
    // generate()'s options: the rules' arguments, in the order the module
    // numbers them. Each takes a string, except those below, whose other
    // JavaScript types are turned into the text the rules read.
    wasm.talvenor_batch_argument_names();
    GENERATE_NAMES = readJson();
    const WHOLE_NUMBER_TYPES = ['number', 'bigint', 'string'];
    const OPTION_TYPES = { count: WHOLE_NUMBER_TYPES, seed: WHOLE_NUMBER_TYPES, unique: ['boolean'], invalid: ['number', 'string'] };
    GENERATE_OPTIONS = GENERATE_NAMES.map((name) => [name, OPTION_TYPES[name] || ['string']]);
    wasm.talvenor_encodings();
    const encodings = readJson();
    ENCODING_NAMES.push(...encodings.names);
    Object.freeze(ENCODING_NAMES);
    ENCODING_EXAMINED_BYTES = encodings.examinedBytes;
    wasm.talvenor_number_types();
    NUMBER_TYPES.push(...readJson());
    Object.freeze(NUMBER_TYPES);
  }

  // After a big call: a fresh instance, when no iterator holds a batch in
  // this one. Where one cannot be made at once (a browser's main thread),
  // the instance stays.
  function giveBack(units) {
    if (openBatches > 0 || startInstance === undefined) return;
    if (units < BIG_UNITS && memory.buffer.byteLength < BIG_MEMORY) return;
    try {
      attach(startInstance(), startInstance);
    } catch {
      // Keeps the instance it has.
    }
  }

  // Calls into the module that may end in a trap: a throw of the rules, or
  // memory running out. The module frees what the call had allocated, and
  // the trap comes out here as a RangeError with the rules' message.
  function guarded(name, call) {
    const stack = wasm.__stack_pointer.value;
    try {
      return call();
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      wasm.__stack_pointer.value = stack;
      wasm.talvenor_release_guarded();
      if (!wasm.talvenor_take_thrown()) throw error;
      views();
      const at = wasm.talvenor_thrown_message() >>> 0;
      const end = heap8.indexOf(0, at);
      throw new RangeError(`talvenor: ${name}: ${decoder.decode(heap8.subarray(at, end))}`);
    }
  }

  // Makes room for at least `count` units.
  function unitsFor(count) {
    if (count > unitsRoom) {
      unitsAt = guarded('memory', () => wasm.talvenor_units(count)) >>> 1;
      unitsRoom = count;
    }
  }

  // Writes the text's units to the module; returns their count. A text
  // past MOST_UNITS is refused before any memory is taken.
  function put(text, name) {
    const count = text.length;
    if (count > 64) {
      if (count > MOST_UNITS) {
        throw new RangeError(`talvenor: ${name}: a text of ${count} characters is longer than the ${MOST_UNITS} this package takes at once`);
      }
      unitsFor(count);
    }
    views();
    const heap = heap16;
    const at = unitsAt;
    for (let i = 0; i < count; ++i) heap[at + i] = text.charCodeAt(i);
    return count;
  }

  // The output of the last call. Addresses are unsigned: past 2 GiB a
  // 32-bit number reads as negative.
  function readOutput() {
    views();
    const at = wasm.talvenor_output() >>> 0;
    return decoder.decode(heap8.subarray(at, at + (wasm.talvenor_output_size() >>> 0)));
  }

  function requireString(name, text) {
    if (typeof text !== 'string') {
      throw new TypeError(`talvenor: ${name} expects a string, got ${describe(text)}`);
    }
  }

  function resultAt(index) {
    let result = RESULTS[index];
    if (result === undefined) {
      wasm.talvenor_possible_result(index);
      const json = readJson();
      result = {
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
      RESULTS[index] = result;
      REASON_CODES[index] = REASONS.indexOf(result.reason);
    }
    return result;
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
    const count = put(text, 'check');
    const answer = wasm.talvenor_check(count);
    // The module leaves a changed id in the units.
    const index = answer & 0xffff;
    const report = reportOf(answer > 0xffff ? unitsText(count) : text, RESULTS[index] || resultAt(index));
    if (count > 64) giveBack(count);
    return report;
  }

  // The first `count` units in the module as a string. Short ones (most)
  // are quicker made from their codes than decoded, and ten units, the
  // length of most texts checked, quickest with the codes as arguments.
  function unitsText(count) {
    views();
    const units = heap16;
    const at = unitsAt;
    if (count === 10) {
      return String.fromCharCode(units[at], units[at + 1], units[at + 2], units[at + 3], units[at + 4],
        units[at + 5], units[at + 6], units[at + 7], units[at + 8], units[at + 9]);
    }
    if (count > 64) return utf16Decoder.decode(units.subarray(at, at + count));
    const codes = new Array(count);
    for (let i = 0; i < count; ++i) codes[i] = units[at + i];
    return String.fromCharCode.apply(null, codes);
  }

  function isValid(text, options) {
    if (typeof text !== 'string') requireString('isValid', text);
    if (options !== undefined && options.normalise) text = normalise(text);
    const count = put(text, 'isValid');
    const index = wasm.talvenor_check_index(count);
    if (count > 64) giveBack(count);
    return (RESULTS[index] || resultAt(index)).valid;
  }

  // How many texts, and how many of their units, checkMany hands to the
  // module in one call: a bound on the module's memory, and large enough
  // that a call's cost is spread thin. A longer text goes on its own.
  const MANY_TEXTS = 1 << 14;
  const MANY_UNITS = 1 << 18;

  // The texts' units go into the module one after another, with where each
  // ends; one call checks them all and gives back their result indices.
  function checkMany(texts) {
    if (!Array.isArray(texts)) {
      throw new TypeError(`talvenor: checkMany expects an array of strings, got ${describe(texts)}`);
    }
    if (endsAt < 0) {
      endsAt = wasm.talvenor_ends(MANY_TEXTS) >>> 2;
      unitsFor(MANY_UNITS);
    }
    const count = texts.length;
    const reasons = new Uint8Array(count);
    for (let first = 0; first < count;) {
      views();
      let heap = heap16;
      let ends = heap32;
      let at = unitsAt;
      let units = 0;
      let taken = 0;
      while (taken < MANY_TEXTS && first + taken < count) {
        const text = texts[first + taken];
        if (typeof text !== 'string') {
          throw new TypeError(`talvenor: checkMany expects an array of strings, got ${describe(text)} at index ${first + taken}`);
        }
        const length = text.length;
        if (units + length > unitsRoom) {
          if (taken > 0) break;
          if (length > MOST_UNITS) {
            throw new RangeError(`talvenor: checkMany: the text at index ${first} has ${length} characters, more than the ${MOST_UNITS} this package takes at once`);
          }
          unitsFor(length);
          views();
          heap = heap16;
          ends = heap32;
          at = unitsAt;
        }
        for (let i = 0; i < length; ++i) heap[at + units + i] = text.charCodeAt(i);
        units += length;
        ends[endsAt + taken] = units;
        ++taken;
      }
      const indicesAt = wasm.talvenor_check_many(taken) >>> 1;
      views();
      const indices = heap16;
      for (let i = 0; i < taken; ++i) {
        const index = indices[indicesAt + i];
        const code = REASON_CODES[index];
        reasons[first + i] = code >= 0 ? code : REASONS.indexOf(resultAt(index).reason);
      }
      first += taken;
    }
    return reasons;
  }

  function verifyId(text) {
    requireString('verifyId', text);
    const outcome = VERIFY_OUTCOMES[guarded('verifyId', () => wasm.talvenor_verify(put(text, 'verifyId')))];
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
    guarded('generateId', () => wasm.talvenor_generate_id(placePosition, put(gender, 'generateId'), seed[0], seed[1]));
    return readOutput();
  }

  // The most numbers generate() puts in one array (about 400 MB of
  // strings); generateIter() hands out any count a chunk at a time.
  const GENERATE_MOST = 10_000_000;
  const GENERATE_CHUNK = 65536;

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

  // Reads generate's options into the module and opens their batch;
  // returns its number.
  function openBatch(name, options) {
    if (options === null || typeof options !== 'object' || Array.isArray(options)) {
      throw new TypeError(`talvenor: ${name} expects an options object such as { count: 10 }, got ${describe(options)}`);
    }
    for (const key of Object.keys(options)) {
      if (!GENERATE_NAMES.includes(key)) {
        throw new TypeError(`talvenor: ${name} has no option ${JSON.stringify(key)}; it takes ${GENERATE_NAMES.join(', ')}`);
      }
    }
    if (options.count === undefined) throw new TypeError(`talvenor: ${name} expects options.count, the number of numbers`);
    const texts = [];
    GENERATE_OPTIONS.forEach(([option, types], argument) => {
      const value = options[option];
      if (value === undefined) return;
      if (option === 'place' && Array.isArray(value)) {
        for (const place of value) texts.push([argument, optionText(option, types, place)]);
      } else {
        texts.push([argument, optionText(option, types, value)]);
      }
    });
    if (options.seed === undefined) {
      const [low, high] = randomSeedWords();
      texts.push([GENERATE_NAMES.indexOf('seed'), ((BigInt(high) << 32n) | BigInt(low)).toString()]);
    }
    wasm.talvenor_batch_reset();
    for (const [argument, text] of texts) {
      guarded(name, () => wasm.talvenor_batch_argument(argument, put(text, name)));
    }
    return guarded(name, () => wasm.talvenor_batch_open());
  }

  // The next rows of an open batch, at most a chunk of them.
  function nextRows(batch) {
    if (wasm.talvenor_batch_next(batch, GENERATE_CHUNK) === 0) return [];
    const rows = readOutput().split('\n');
    rows.pop();
    return rows;
  }

  function generate(options) {
    const batch = openBatch('generate', options);
    try {
      const count = Number(String(options.count));
      if (count > GENERATE_MOST) {
        throw new RangeError(`talvenor: generate: count ${options.count} is more than the ${GENERATE_MOST} generate makes at once; generateIter gives any count`);
      }
      const rows = [];
      while (rows.length < count) {
        const chunk = nextRows(batch);
        if (chunk.length === 0) break;
        for (const row of chunk) rows.push(row);
      }
      return rows;
    } finally {
      wasm.talvenor_batch_close(batch);
    }
  }

  // Batches of iterators that were dropped before their end.
  const dropped = typeof FinalizationRegistry === 'function'
    ? new FinalizationRegistry(({ exports, batch }) => {
      if (exports === wasm) {
        wasm.talvenor_batch_close(batch);
        --openBatches;
      }
    })
    : undefined;

  function generateIter(options) {
    const batch = openBatch('generateIter', options);
    const exports = wasm;
    ++openBatches;
    let rows = [];
    let at = 0;
    let open = true;
    const close = (iterator) => {
      if (!open) return;
      open = false;
      rows = [];
      if (exports === wasm) {
        wasm.talvenor_batch_close(batch);
        --openBatches;
      }
      if (dropped) dropped.unregister(iterator);
    };
    const iterator = {
      next() {
        if (at === rows.length && open) {
          rows = nextRows(batch);
          at = 0;
          if (rows.length === 0) close(iterator);
        }
        return at < rows.length ? { value: rows[at++], done: false } : { value: undefined, done: true };
      },
      return(value) {
        close(iterator);
        return { value, done: true };
      },
      [Symbol.iterator]() {
        return this;
      },
    };
    if (dropped) dropped.register(iterator, { exports, batch }, iterator);
    return iterator;
  }

  function normalise(text) {
    requireString('normalise', text);
    guarded('normalise', () => wasm.talvenor_normalise(put(text, 'normalise')));
    const normalised = readOutput();
    giveBack(text.length);
    return normalised;
  }

  const FIND_RECORD = 9;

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
    for (const word of keywords) guarded(name, () => wasm.talvenor_scan_keyword(put(word, name)));
    return { all, options };
  }

  function scan(text, options) {
    requireString('scan', text);
    const { all } = scanOptions('scan', options, ['all', 'keywords']);
    const count = guarded('scan', () => wasm.talvenor_scan(put(text, 'scan'), all)) >>> 0;
    // Each find is FIND_RECORD numbers; its id and keyword follow one
    // another in the output (text_exports.cpp).
    const strings = readOutput();
    views();
    const at = wasm.talvenor_scan_records() >>> 2;
    const records = heap32.slice(at, at + count * FIND_RECORD);
    giveBack(text.length);
    const finds = new Array(count);
    let next = 0;
    for (let i = 0, r = 0; i < count; ++i, r += FIND_RECORD) {
      const offset = records[r + 2];
      const length = records[r + 3];
      const id = strings.slice(next, next += records[r + 4]);
      const reason = REASONS[records[r + 6]];
      finds[i] = {
        line: records[r],
        column: records[r + 1],
        offset,
        length,
        found: text.slice(offset, offset + length),
        id,
        kind: records[r + 5] === 0 ? null : KINDS[records[r + 5] - 1],
        valid: reason === 'ok',
        reason,
        confidence: CONFIDENCES[records[r + 7]],
        keyword: records[r + 8] === 0 ? null : strings.slice(next, next += records[r + 8]),
      };
    }
    return finds;
  }

  // The characters a mask keeps, from options.keep ("HEAD,TAIL" or
  // [head, tail]); the rules' default 3,3 when it is not given.
  function maskKeep(name, keep) {
    let keepText = '3,3';
    if (keep !== undefined) {
      if (typeof keep === 'string') {
        keepText = keep;
      } else if (Array.isArray(keep) && keep.length === 2 && keep.every((n) => typeof n === 'number')) {
        keepText = keep.join(',');
      } else {
        throw new TypeError(`talvenor: ${name} expects options.keep to be "HEAD,TAIL" or [head, tail], got ${describe(keep)}`);
      }
    }
    guarded(`${name}: keep`, () => wasm.talvenor_mask_keep(put(keepText, name)));
  }

  // The numbers found in a text masked: valid ones and near misses (a
  // mistyped number is still someone's), or valid ones only.
  function mask(text, options) {
    requireString('mask', text);
    const { options: given } = scanOptions('mask', options, ['keep', 'validOnly', 'all', 'keywords']);
    const { validOnly = false } = given;
    if (typeof validOnly !== 'boolean') throw new TypeError(`talvenor: mask expects options.validOnly to be a boolean, got ${describe(validOnly)}`);
    maskKeep('mask', given.keep);
    guarded('mask', () => wasm.talvenor_mask(put(text, 'mask'), validOnly));
    const masked = readOutput();
    giveBack(text.length);
    return keepLoneSurrogates(text, masked);
  }

  // A value meant to be one number, masked whole: all but its first and
  // last characters (3 and 3 unless options.keep says otherwise).
  function maskId(text, options = {}) {
    requireString('maskId', text);
    const { keep } = plainOptions('maskId', options, ['keep']);
    maskKeep('maskId', keep);
    guarded('maskId', () => wasm.talvenor_mask_id(put(text, 'maskId')));
    const masked = readOutput();
    giveBack(text.length);
    return keepLoneSurrogates(text, masked);
  }

  function plainOptions(name, options, allowed) {
    if (options === null || typeof options !== 'object' || Array.isArray(options)) {
      throw new TypeError(`talvenor: ${name} expects an options object, got ${describe(options)}`);
    }
    for (const key of Object.keys(options)) {
      if (!allowed.includes(key)) {
        throw new TypeError(`talvenor: ${name} has no option ${JSON.stringify(key)}; it takes ${allowed.join(', ')}`);
      }
    }
    return options;
  }

  // The other numbers on the same forms, by the rules' type names.
  function typeIndex(name, type) {
    const index = NUMBER_TYPES.indexOf(type);
    if (index < 0) throw new RangeError(`talvenor: ${name}: type ${describe(type)} is none of ${NUMBER_TYPES.join(', ')}`);
    return index;
  }

  // { input, type, valid, reason, position, legacy } of a text as a number
  // of options.type ('id' by default); legacy (passes the rule of before
  // 2023) for 'ubn' only, null otherwise. options.normalise tidies first.
  function checkNumber(text, options = {}) {
    requireString('checkNumber', text);
    const { type = 'id', normalise: tidy = false } = plainOptions('checkNumber', options, ['type', 'normalise']);
    const index = typeIndex('checkNumber', type);
    const checked = tidy ? normaliseNumber(text, { type }) : text;
    guarded('checkNumber', () => wasm.talvenor_check_number(index, put(checked, 'checkNumber')));
    const result = readJson();
    giveBack(checked.length);
    result.input = text;
    return result;
  }

  function normaliseNumber(text, options = {}) {
    requireString('normaliseNumber', text);
    const { type = 'id' } = plainOptions('normaliseNumber', options, ['type']);
    const index = typeIndex('normaliseNumber', type);
    guarded('normaliseNumber', () => wasm.talvenor_normalise_number(index, put(text, 'normaliseNumber')));
    const normalised = readOutput();
    giveBack(text.length);
    return normalised;
  }

  // 統一編號: check, isValid, normalise, and generate({ count, seed, legacyOnly }).
  const ubn = Object.freeze({
    check: (text, options = {}) => checkNumber(text, { ...plainOptions('ubn.check', options, ['normalise']), type: 'ubn' }),
    isValid: (text, options = {}) => checkNumber(text, { ...plainOptions('ubn.isValid', options, ['normalise']), type: 'ubn' }).valid,
    normalise: (text) => normaliseNumber(text, { type: 'ubn' }),
    generate(options) {
      const { count, seed, legacyOnly = false } = plainOptions('ubn.generate', options, ['count', 'seed', 'legacyOnly']);
      if (count === undefined) throw new TypeError('talvenor: ubn.generate expects options.count, the number of numbers');
      if (typeof legacyOnly !== 'boolean') throw new TypeError(`talvenor: ubn.generate expects options.legacyOnly to be a boolean, got ${describe(legacyOnly)}`);
      const countText = optionText('count', ['number', 'bigint', 'string'], count);
      guarded('ubn.generate', () => wasm.talvenor_ubn_count(put(countText, 'ubn.generate')));
      if (Number(countText) > GENERATE_MOST) {
        throw new RangeError(`talvenor: ubn.generate: count ${countText} is more than the ${GENERATE_MOST} it makes at once`);
      }
      let seedText;
      if (seed === undefined) {
        const [low, high] = randomSeedWords();
        seedText = ((BigInt(high) << 32n) | BigInt(low)).toString();
      } else {
        seedText = optionText('seed', ['number', 'bigint', 'string'], seed);
      }
      guarded('ubn.generate', () => wasm.talvenor_ubn_seed(put(seedText, 'ubn.generate')));
      guarded('ubn.generate', () => wasm.talvenor_ubn_generate(legacyOnly));
      const rows = readOutput().split('\n');
      rows.pop();
      return rows;
    },
  });

  // A short message for a reason, in Chinese ('zh': the desktop window's
  // texts where it has one) or English ('en'), from the rules.
  function messageOf(reason, lang = 'zh') {
    const index = REASONS.indexOf(reason);
    if (index < 0) throw new RangeError(`talvenor: messageOf: ${describe(reason)} is none of ${REASONS.join(', ')}`);
    if (!Object.hasOwn(MESSAGES, lang)) throw new RangeError(`talvenor: messageOf: language ${describe(lang)} is none of ${Object.keys(MESSAGES).join(', ')}`);
    return MESSAGES[lang][index];
  }

  // The rules' guess of a file's encoding from its first bytes (a
  // Uint8Array).
  function guessEncoding(bytes) {
    if (!(bytes instanceof Uint8Array)) {
      throw new TypeError(`talvenor: guessEncoding expects a Uint8Array, got ${describe(bytes)}`);
    }
    const start = bytes.subarray(0, ENCODING_EXAMINED_BYTES);
    unitsFor((start.length + 1) >>> 1);
    views();
    heap8.set(start, unitsAt * 2);
    wasm.talvenor_guess_encoding(start.length);
    return readOutput();
  }

  let placeList;
  function places() {
    if (placeList === undefined) {
      guarded('places', () => wasm.talvenor_places());
      placeList = readJson().map((place, position) =>
        Object.freeze({ position, ...place, kindsIssued: Object.freeze(place.kindsIssued) }));
    }
    return placeList.slice();
  }

  return {
    attach,
    check,
    isValid,
    checkMany,
    reasons: REASONS,
    messageOf,
    verifyId,
    generateId,
    generate,
    generateIter,
    normalise,
    scan,
    mask,
    maskId,
    numberTypes: NUMBER_TYPES,
    checkNumber,
    normaliseNumber,
    ubn,
    places,
    encodings: ENCODING_NAMES,
    guessEncoding,
  };
}
