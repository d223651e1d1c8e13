// Many numbers at once: pasted lines, a text file or a column of a CSV file
// are checked in a worker of their own, with a progress bar; the counts by
// reason head a table that draws only the rows in sight, and the results
// download as CSV.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const panel = $('BulkPanel');
  const status = $('BulkStatus');
  const progressRow = $('BulkProgressRow');
  const progress = $('BulkProgress');
  const results = $('BulkResults');
  const columns = $('BulkColumns');
  const columnBox = $('BulkColumn');
  const headerBox = $('BulkHeader');
  const normaliseBox = $('BulkNormalise');
  const typeBox = $('BulkType');
  const onlyInvalidBox = $('BulkOnlyInvalid');
  const number = new Intl.NumberFormat('zh-TW');

  let worker = null;
  let loaded = null;  // what the worker said of the loaded input
  let summary = null;
  let source = '';  // the file's name, for the download's

  const encodingRow = $('BulkEncodingRow');
  const encodingBox = $('BulkEncoding');
  let file = null;  // the file read last, to read again in another encoding

  const table = new Talvenor.VirtualTable({
    table: $('BulkTableScroll'),
    scroll: $('BulkTableScroll'),
    head: $('BulkTableHead'),
    sizer: $('BulkTableSizer'),
    body: $('BulkTableBody'),
    rowHeight: 28,
    fetchRows: (start, count) =>
      worker.call('rows', [{ start, count, onlyInvalid: onlyInvalidBox.checked }]),
    renderRow: (row) => ({
      className: row.valid ? 'valid' : 'invalid',
      cells: [number.format(row.line), row.input, row.valid ? '合法' : '不合法',
        Talvenor.labels.of('reason', row.reason),
        row.position === null || row.position === undefined ? '' : String(row.position),
        Talvenor.labels.of('kind', row.kind), Talvenor.labels.of('gender', row.gender),
        row.place ?? ''],
    }),
  });

  function say(text) {
    status.textContent = text;
  }

  // How the rules name an encoding, as people write it.
  const encodingLabel = (name) => name.toUpperCase();

  // The choice of encodings, the rules' names in their order.
  Talvenor.rules.call('encodings').then((names) => {
    encodingBox.replaceChildren(...names.map((name) => new Option(encodingLabel(name), name)));
  });

  function showProgress(fraction) {
    progressRow.hidden = false;
    progress.value = fraction;
  }

  const elapsed = (since) => ((performance.now() - since) / 1000).toFixed(2);

  // A new input: a fresh worker (the old one, and any check it was still
  // running, goes), then the column choice for CSV, then the check. The
  // time shown runs from the reading on.
  async function load(request, name) {
    if (worker) worker.terminate();
    worker = new Talvenor.RulesWorker();
    source = name;
    results.hidden = true;
    say('讀取中…');
    showProgress(0);
    const started = performance.now();
    try {
      loaded = await worker.call('load', [request], ({ phase, done, total }) => {
        showProgress(total ? done / total : 1);
        say(phase === 'read'
          ? `讀取中… ${number.format(Math.round(done / 1048576))} / ${number.format(Math.round(total / 1048576))} MB`
          : '讀取中… 分析 CSV 欄位');
      });
    } catch (error) {
      progressRow.hidden = true;
      if (error.message !== 'stopped') say(`無法讀取：${error.message}`);
      return;
    }
    encodingRow.hidden = !loaded.encoding;
    if (loaded.encoding) {
      encodingBox.value = loaded.encoding;
      $('BulkEncodingNote').textContent = loaded.encoding === loaded.guessed
        ? '（自動判斷）'
        : `（自動判斷為 ${encodingLabel(loaded.guessed)}）`;
    }
    columns.hidden = !loaded.csv;
    if (loaded.csv) {
      const first = loaded.preview[0] ?? [];
      columnBox.replaceChildren(...Array.from({ length: loaded.width }, (_, c) =>
        new Option(loaded.header && first[c] ? `${first[c]}（第 ${c + 1} 欄）` : `第 ${c + 1} 欄`,
          String(c))));
      columnBox.value = String(loaded.column);
      headerBox.checked = loaded.header;
    }
    await run(started);
  }

  async function run(started = performance.now()) {
    if (!loaded) return;
    showProgress(0);
    say('檢查中…');
    const checking = performance.now();
    try {
      summary = await worker.call('run', [{
        column: Number(columnBox.value || 0), header: loaded.csv && headerBox.checked,
        normalise: normaliseBox.checked, type: typeBox.value,
      }], ({ done, total }) => {
        progress.value = total ? done / total : 1;
        say(`檢查中… ${number.format(done)} / ${number.format(total)} 列`);
      });
    } catch (error) {
      if (error.message !== 'stopped') say(`檢查失敗：${error.message}`);
      return;
    } finally {
      progressRow.hidden = true;
    }
    const seconds = (performance.now() - started) / 1000;
    Talvenor.lastBulkCheck = { rows: summary.total, seconds };
    const read = loaded.encoding ? `，以 ${encodingLabel(loaded.encoding)} 讀取` : '';
    say(`已檢查 ${number.format(summary.total)} 列${read}，共用時 ${seconds.toFixed(2)} 秒` +
      `（檢查 ${elapsed(checking)} 秒）。`);
    showCounts();
    results.hidden = false;
    table.reset(onlyInvalidBox.checked ? summary.invalid : summary.total);
    // The file's settings, the counts and the first rows in sight at once.
    (encodingRow.hidden ? status : encodingRow).scrollIntoView({ block: 'start' });
  }

  function showCounts() {
    const entries = [
      ['total', '全部', summary.total],
      ['valid', '合法', summary.valid],
      ['invalid', '不合法', summary.invalid],
      ...summary.reasons.filter((r) => !r.valid)
        .sort((a, b) => b.count - a.count)
        .map((r) => [`reason-${r.reason}`, Talvenor.labels.of('reason', r.reason), r.count]),
    ];
    $('BulkCounts').replaceChildren(...entries.map(([key, label, count]) => {
      const item = document.createElement('div');
      item.dataset.count = key;
      item.dataset.value = String(count);
      const term = document.createElement('dt');
      term.textContent = label;
      const value = document.createElement('dd');
      value.textContent = number.format(count);
      item.append(term, value);
      return item;
    }));
  }

  async function download() {
    const started = performance.now();
    say('準備下載…');
    showProgress(0);
    let blob;
    try {
      blob = await worker.call('download', [], ({ done, total }) => {
        progress.value = total ? done / total : 1;
        say(`準備下載… ${number.format(done)} / ${number.format(total)} 列`);
      });
    } catch (error) {
      if (error.message !== 'stopped') say(`無法下載：${error.message}`);
      return;
    } finally {
      progressRow.hidden = true;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `${(source || '號碼').replace(/\.[^.]*$/, '')}-檢查結果.csv`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    say(`已下載 ${number.format(summary.total)} 列的結果，用時 ${elapsed(started)} 秒。`);
  }

  // Goes to the row of a line of the input (as the 列 column counts).
  async function goTo(event) {
    event.preventDefault();
    const line = Number($('BulkGoToLine').value);
    if (!summary || !Number.isInteger(line) || line < 1) return;
    const index = await worker.call('find', [{ line, onlyInvalid: onlyInvalidBox.checked }]);
    table.scrollToRow(index);
  }

  function isCsv(file) {
    return /\.csv$/i.test(file.name) || file.type === 'text/csv';
  }

  function loadFile(chosen, encoding = null) {
    if (!chosen) return;
    file = chosen;
    $('BulkFileName').textContent = file.name;
    load({ file, csv: isCsv(file), encoding }, file.name);
  }

  $('BulkPasteCheck').addEventListener('click', () => {
    file = null;
    load({ text: $('BulkText').value, csv: false }, '');
  });
  $('BulkFile').addEventListener('change', (event) => loadFile(event.target.files[0]));
  columnBox.addEventListener('change', () => run());
  headerBox.addEventListener('change', () => run());
  normaliseBox.addEventListener('change', () => run());
  typeBox.addEventListener('change', () => run());
  onlyInvalidBox.addEventListener('change', () =>
    summary && table.reset(onlyInvalidBox.checked ? summary.invalid : summary.total));
  $('BulkDownload').addEventListener('click', download);
  $('BulkGoTo').addEventListener('submit', goTo);
  encodingBox.addEventListener('change', () => loadFile(file, encodingBox.value));

  // A file dropped anywhere on the bulk view is read as if chosen.
  panel.addEventListener('dragover', (event) => {
    event.preventDefault();
    panel.classList.add('dropping');
  });
  panel.addEventListener('dragleave', () => panel.classList.remove('dropping'));
  panel.addEventListener('drop', (event) => {
    event.preventDefault();
    panel.classList.remove('dropping');
    loadFile(event.dataTransfer.files[0]);
  });
})();

// A file dropped beside the bulk view must not replace the page.
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => event.preventDefault());
