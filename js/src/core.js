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

function createTalvenor(wasm) {
  const memory = wasm.memory;
  const decoder = new TextDecoder();
  // A leading U+FEFF is a character of the id, not a byte order mark.
  const utf16Decoder = new TextDecoder('utf-16le', { ignoreBOM: true });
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

  // Makes room for at least `count` units.
  function unitsFor(count) {
    if (count > unitsRoom) {
      unitsRoom = count;
      unitsAt = wasm.talvenor_units(unitsRoom) >>> 1;
    }
  }

  // Writes the text's units to the module; returns their count.
  function put(text) {
    const count = text.length;
    unitsFor(count);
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

  // Every result the rules' check can give, in the module's order: a check
  // answers with an index into this list. Each entry is made when first
  // met, from the rules' JSON report of an empty input without its "input"
  // and "id"; REASON_CODES holds its reason's code in REASONS, as checkMany
  // gives it (-1 until then).
  const RESULTS = new Array(wasm.talvenor_possible_result_count());
  const REASON_CODES = new Int8Array(RESULTS.length).fill(-1);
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
    const count = put(text);
    const answer = wasm.talvenor_check(count);
    // The module leaves a changed id in the units.
    const index = answer & 0xffff;
    return reportOf(answer > 0xffff ? unitsText(count) : text, RESULTS[index] || resultAt(index));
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

  function isValid(text) {
    if (typeof text !== 'string') requireString('isValid', text);
    const index = wasm.talvenor_check_index(put(text));
    return (RESULTS[index] || resultAt(index)).valid;
  }

  // How many texts, and how many of their units, checkMany hands to the
  // module in one call: a bound on the module's memory, and large enough
  // that a call's cost is spread thin. A longer text goes on its own.
  const MANY_TEXTS = 1 << 14;
  const MANY_UNITS = 1 << 18;
  // Where the module keeps the texts' ends; made at the first checkMany.
  let endsAt = -1;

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

  // The encodings a file may be read in, by the rules' names, and the
  // rules' guess of a file's from its first bytes (a Uint8Array).
  wasm.talvenor_encodings();
  const ENCODINGS = readJson();
  function guessEncoding(bytes) {
    if (!(bytes instanceof Uint8Array)) {
      throw new TypeError(`talvenor: guessEncoding expects a Uint8Array, got ${describe(bytes)}`);
    }
    const start = bytes.subarray(0, ENCODINGS.examinedBytes);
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
    encodings: Object.freeze(ENCODINGS.names),
    guessEncoding,
  };
}
