// The worker's side: every question the page asks the rules module comes
// here as { id, op, args } and is answered with { id, result } or
// { id, error }; a long bulk check also sends { id, progress }.

// The verdict columns of a downloaded CSV, named as talvenor-cli names them,
// for personal numbers and for 統一編號 (type 'ubn').
const VerdictColumns = {
  id: ['id', 'valid', 'reason', 'position', 'kind', 'gender',
    'letter', 'place', 'current_place', 'category', 'notes'],
  ubn: ['valid', 'reason', 'position', 'legacy'],
};
// How many rows go to checkMany between two progress reports.
const ChunkRows = 25000;
// How many leading records the column and header guesses look at.
const SampleRecords = 50;
// How many bytes of a file are read and decoded at a time.
const ReadBytes = 8 << 20;

// The TextDecoder label of one of the rules' encoding names: the browser
// knows Microsoft's CP950 as its Big5, and UTF-16 without a byte order is
// the byte order the rules guessed, little-endian (Windows') without one.
function decoderLabel(encoding, guessed) {
  if (encoding === 'cp950') return 'big5';
  if (encoding === 'utf-16') return guessed === 'utf-16be' ? 'utf-16be' : 'utf-16le';
  return encoding;
}

// Notes are joined with commas, as talvenor-cli's CSV joins them.
function verdictFields(report, type) {
  const value = (v) => (v === null || v === undefined ? '' : Array.isArray(v) ? v.join(',') : v);
  if (type === 'ubn') {
    return [report.valid ? 'true' : 'false', report.reason, report.position,
      report.legacy ? 'true' : 'false'].map(value);
  }
  return [report.id, report.valid ? 'true' : 'false', report.reason, report.position, report.kind,
    report.gender, report.letter, report.place, report.currentPlace, report.category,
    report.notes].map(value);
}

// The lines of a text file: split at LF, a CR before it dropped; a last
// line break adds no empty line.
function textLines(text) {
  const lines = text.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (line.charCodeAt(line.length - 1) === 13) lines[i] = line.slice(0, -1);
  }
  return lines;
}

async function startRulesWorker(talvenor, early) {
  if (talvenor.ready) await talvenor.ready;

  // The loaded input: its records (CSV) or lines (text), and after a run
  // the checked texts with their reason codes.
  let input = null;
  let job = null;

  // The column where the rules recognise the most numbers, and whether the
  // first record is a header (its field there is not recognised while
  // later ones are).
  function guessLayout(records) {
    const sample = records.slice(0, SampleRecords);
    const width = Math.max(1, ...sample.map((r) => r.length));
    const recognised = (text) => text !== undefined && talvenor.check(text).kind !== null;
    let best = 0;
    let bestCount = -1;
    for (let column = 0; column < width; column++) {
      let count = 0;
      for (let r = 1; r < sample.length; r++) if (recognised(sample[r][column])) count++;
      if (count > bestCount) { best = column; bestCount = count; }
    }
    const header = sample.length > 1 && bestCount > 0 && !recognised(sample[0][best]);
    return { width, column: best, header };
  }

  const operations = {
    places: () => talvenor.places(),
    verifyId: (text) => talvenor.verifyId(text),
    generateId: (place, gender) => talvenor.generateId(place, gender),
    scan: (text, options) => talvenor.scan(text, options),
    mask: (text, options) => talvenor.mask(text, options),

    // Reads a file (or pasted text) in the encoding asked for, or else the
    // one the rules guess from its first bytes; returns what the page needs
    // to ask which column to check, and the encoding used.
    async load({ file, text, csv, encoding }, progress) {
      job = null;
      let body = text;
      let used = null;
      let guessed = null;
      if (file) {
        const total = file.size;
        const first = new Uint8Array(await file.slice(0, ReadBytes).arrayBuffer());
        guessed = talvenor.guessEncoding(first);
        used = encoding || guessed;
        // The decoder drops a byte order mark of its own encoding.
        const decoder = new TextDecoder(decoderLabel(used, guessed));
        const parts = [];
        for (let at = 0; at < total; at += ReadBytes) {
          const bytes = at === 0 ? first : new Uint8Array(await file.slice(at, at + ReadBytes).arrayBuffer());
          parts.push(decoder.decode(bytes, { stream: at + ReadBytes < total }));
          progress({ phase: 'read', done: Math.min(total, at + ReadBytes), total });
        }
        if (total === 0) parts.push(decoder.decode());
        body = parts.join('');
      }
      const described = { encoding: used, guessed };
      if (csv) {
        const records = parseCsv(body, (done) => progress({ phase: 'parse', done, total: body.length }));
        input = { csv: true, records };
        const layout = guessLayout(records);
        return { csv: true, rows: records.length, ...layout, preview: records.slice(0, 2), ...described };
      }
      input = { csv: false, records: textLines(body) };
      return { csv: false, rows: input.records.length, width: 1, column: 0, header: false, ...described };
    },

    encodings: () => talvenor.encodings,
    normalise: (text) => talvenor.normalise(text),

    // Checks every row as a number of `type` ('id' or 'ubn'); answers
    // with the counts by reason.
    run({ column, header, normalise, type = 'id' }, progress) {
      const first = input.csv && header ? 1 : 0;
      const count = input.records.length - first;
      const texts = new Array(count);
      const tidy = type === 'ubn' ? talvenor.ubn.normalise : talvenor.normalise;
      for (let i = 0; i < count; i++) {
        const record = input.records[i + first];
        const text = input.csv ? (record[column] ?? '') : record;
        texts[i] = normalise ? tidy(text) : text;
      }
      // A code a row, the same for rows with the same result, taken a chunk
      // at a time: checkMany's for personal numbers; for 統一編號 each
      // distinct result numbered as it is first met.
      const codes = new Uint32Array(count);
      const ubnCodes = new Map();
      for (let start = 0; start < count; start += ChunkRows) {
        const end = Math.min(count, start + ChunkRows);
        if (type === 'ubn') {
          for (let i = start; i < end; i++) {
            const { reason, position, legacy } = talvenor.ubn.check(texts[i]);
            const key = `${reason} ${position} ${legacy}`;
            if (!ubnCodes.has(key)) ubnCodes.set(key, ubnCodes.size);
            codes[i] = ubnCodes.get(key);
          }
        } else {
          codes.set(talvenor.checkMany(texts.slice(start, end)), start);
        }
        progress({ done: end, total: count });
      }
      // Each code's name and verdict, from the first row that has it.
      const tally = new Map();
      for (let i = 0; i < count; i++) {
        const entry = tally.get(codes[i]);
        if (entry) entry.count++;
        else tally.set(codes[i], { first: i, count: 1 });
      }
      let valid = 0;
      const reasons = [];
      const invalidCodes = new Set();
      const checkOf = type === 'ubn' ? talvenor.ubn.check : talvenor.check;
      for (const [code, { first: row, count: n }] of tally) {
        const report = checkOf(texts[row]);
        reasons.push({ reason: report.reason, valid: report.valid, count: n });
        if (report.valid) valid += n;
        else invalidCodes.add(code);
      }
      const invalidRows = new Uint32Array(count - valid);
      for (let i = 0, k = 0; i < count; i++) if (invalidCodes.has(codes[i])) invalidRows[k++] = i;
      job = { first, texts, codes, invalidRows, column, header, type, checkOf };
      return { total: count, valid, invalid: count - valid, reasons };
    },

    // The rows from `start` on, of all rows or of the invalid ones only.
    rows({ start, count, onlyInvalid }) {
      if (!job) return { total: 0, rows: [] };
      const total = onlyInvalid ? job.invalidRows.length : job.texts.length;
      const out = [];
      for (let k = start; k < Math.min(total, start + count); k++) {
        const i = onlyInvalid ? job.invalidRows[k] : k;
        const report = job.checkOf(job.texts[i]);
        const record = input.records[i + job.first];
        // For 統一編號 the kind column says which rules it passes.
        const ubnKind = report.valid ? (report.legacy ? 'ubn-legacy' : 'ubn-2023') : null;
        out.push({
          row: k, line: i + job.first + 1, input: input.csv ? (record[job.column] ?? '') : record,
          valid: report.valid, reason: report.reason, position: report.position,
          kind: job.type === 'ubn' ? ubnKind : report.kind, gender: report.gender ?? null,
          place: report.place ?? null,
        });
      }
      return { total, rows: out };
    },

    // Where the row of line `line` (or the first after it) stands among all
    // rows or the invalid ones; the last row when none is.
    find({ line, onlyInvalid }) {
      if (!job) return 0;
      const wanted = Math.max(0, line - 1 - job.first);  // the index in texts
      if (!onlyInvalid) return Math.min(wanted, Math.max(0, job.texts.length - 1));
      const rows = job.invalidRows;
      let low = 0;
      let high = rows.length;
      while (low < high) {
        const middle = (low + high) >>> 1;
        if (rows[middle] < wanted) low = middle + 1;
        else high = middle;
      }
      return Math.min(low, Math.max(0, rows.length - 1));
    },

    // The results as CSV: the input's fields, then the verdict columns.
    download(progress) {
      const parts = [];
      const names = input.csv
        ? (job.header ? input.records[0] : input.records[0].map((_, c) => `column${c + 1}`))
        : ['input'];
      parts.push('\ufeff' + csvRecord([...names, ...VerdictColumns[job.type]]));
      let chunk = '';
      for (let i = 0; i < job.texts.length; i++) {
        const record = input.records[i + job.first];
        const fields = input.csv ? record : [record];
        chunk += csvRecord([...fields, ...verdictFields(job.checkOf(job.texts[i]), job.type)]);
        if (chunk.length > 1 << 20) {
          parts.push(chunk);
          chunk = '';
          progress({ done: i + 1, total: job.texts.length });
        }
      }
      parts.push(chunk);
      return new Blob(parts, { type: 'text/csv;charset=utf-8' });
    },
  };

  async function answer(event) {
    const { id, op, args } = event.data;
    try {
      const progress = (value) => self.postMessage({ id, progress: value });
      const result = await operations[op](...args, progress);
      self.postMessage({ id, result });
    } catch (error) {
      self.postMessage({ id, error: `${error.name}: ${error.message}` });
    }
  }
  self.onmessage = answer;
  for (const event of early) await answer(event);
}
