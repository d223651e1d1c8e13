// CSV as the page reads and writes it (RFC 4180): fields split by commas,
// quoted fields may hold commas, quotes ("") and line breaks; records end in
// LF or CRLF. The text comes without its byte order mark.

// Every record of `text` as an array of fields. A last line break adds no
// empty record. `progress(characters)` hears how far it got now and then.
function parseCsv(text, progress = () => {}) {
  const records = [];
  let record = [];
  let field = '';
  let i = 0;
  const n = text.length;
  while (i < n) {
    const c = text.charCodeAt(i);
    if (c === 34 /* " */ && field === '') {
      // A quoted field runs to the quote that no second quote follows.
      let j = i + 1;
      for (;;) {
        const close = text.indexOf('"', j);
        if (close < 0) { field += text.slice(j); j = n; break; }
        field += text.slice(j, close);
        if (text.charCodeAt(close + 1) === 34) { field += '"'; j = close + 2; continue; }
        j = close + 1;
        break;
      }
      i = j;
      continue;
    }
    if (c === 44 /* , */) {
      record.push(field);
      field = '';
      i++;
    } else if (c === 10 || (c === 13 && text.charCodeAt(i + 1) === 10)) {
      record.push(field);
      records.push(record);
      record = [];
      field = '';
      i += c === 13 ? 2 : 1;
      if ((records.length & 0xFFFF) === 0) progress(i);
    } else {
      // Plain characters up to the next comma, quote or line break.
      let j = i + 1;
      while (j < n) {
        const d = text.charCodeAt(j);
        if (d === 44 || d === 10 || d === 13 || d === 34) break;
        j++;
      }
      field += text.slice(i, j);
      i = j;
    }
  }
  if (field !== '' || record.length > 0) {
    record.push(field);
    records.push(record);
  }
  return records;
}

// One field as CSV writes it: quoted when it holds a comma, a quote or a
// line break.
// (A loop rather than a regular expression: a million rows' download
// spends most of its time here.)
function csvField(value) {
  if (value === null || value === undefined) return '';
  const text = typeof value === 'string' ? value : String(value);
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 34 || c === 44 || c === 10 || c === 13) return `"${text.replace(/"/g, '""')}"`;
  }
  return text;
}

function csvRecord(fields) {
  let record = '';
  for (let i = 0; i < fields.length; i++) record += (i > 0 ? ',' : '') + csvField(fields[i]);
  return record + '\r\n';
}
