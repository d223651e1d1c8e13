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
  const onlyInvalidBox = $('BulkOnlyInvalid');
  const number = new Intl.NumberFormat('zh-TW');

  let worker = null;
  let loaded = null;  // what the worker said of the loaded input
  let summary = null;
  let source = '';  // the file's name, for the download's

  const table = new Talvenor.VirtualTable({
    table: $('BulkTable'),
    scroll: $('BulkTableScroll'),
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

  // A new input: a fresh worker (the old one, and any check it was still
  // running, goes), then the column choice for CSV, then the check.
  async function load(request, name) {
    if (worker) worker.terminate();
    worker = new Talvenor.RulesWorker();
    source = name;
    results.hidden = true;
    say('讀取中…');
    try {
      loaded = await worker.call('load', [request]);
    } catch (error) {
      say(`無法讀取：${error.message}`);
      return;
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
    await run();
  }

  async function run() {
    if (!loaded) return;
    progress.value = 0;
    progressRow.hidden = false;
    say('檢查中…');
    const started = performance.now();
    try {
      summary = await worker.call('run', [{
        column: Number(columnBox.value || 0), header: loaded.csv && headerBox.checked,
        normalise: normaliseBox.checked,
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
    say(`已檢查 ${number.format(summary.total)} 列，用時 ${seconds.toFixed(2)} 秒。`);
    showCounts();
    results.hidden = false;
    table.reset(onlyInvalidBox.checked ? summary.invalid : summary.total);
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
    say('準備下載…');
    const blob = await worker.call('download');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `${(source || '號碼').replace(/\.[^.]*$/, '')}-檢查結果.csv`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    say(`已下載 ${number.format(summary.total)} 列的結果。`);
  }

  function isCsv(file) {
    return /\.csv$/i.test(file.name) || file.type === 'text/csv';
  }

  function loadFile(file) {
    if (!file) return;
    $('BulkFileName').textContent = file.name;
    load({ file, csv: isCsv(file) }, file.name);
  }

  $('BulkPasteCheck').addEventListener('click', () =>
    load({ text: $('BulkText').value, csv: false }, ''));
  $('BulkFile').addEventListener('change', (event) => loadFile(event.target.files[0]));
  columnBox.addEventListener('change', run);
  headerBox.addEventListener('change', run);
  normaliseBox.addEventListener('change', run);
  onlyInvalidBox.addEventListener('change', () =>
    summary && table.reset(onlyInvalidBox.checked ? summary.invalid : summary.total));
  $('BulkDownload').addEventListener('click', download);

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
