// The page's figures: its weight, the time from opening it (from disk) to
// the first verdict, and how many rows a second the bulk checker takes.
//   node measure.mjs [lines] [runs]   (TALVENOR_WEB_SITE, TALVENOR_WEB_NODE_MODULES, TALVENOR_CLI set)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { cli, openBrowser, site } from './harness.mjs';

const lines = Number(process.argv[2] ?? 1000000);
const runs = Number(process.argv[3] ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let raw = 0;
let gzipped = 0;
for (const name of readdirSync(site)) {
  const body = readFileSync(join(site, name));
  raw += body.length;
  gzipped += gzipSync(body, { level: 9 }).length;
  console.log(`  ${name.padEnd(20)} ${String(statSync(join(site, name)).size).padStart(9)} bytes`);
}
console.log(`page weight: ${raw} bytes (${(raw / 1024).toFixed(1)} KiB), gzip -9: ${gzipped} bytes (${(gzipped / 1024).toFixed(1)} KiB)`);

const browser = await openBrowser();
try {
  const ready = [];
  const first = [];
  for (let run = 0; run < runs; run++) {
    const page = await browser.newPage();
    ready.push(await page.evaluate(() => performance.getEntriesByName('talvenor-ready')[0]?.startTime ?? NaN));
    first.push(await page.evaluate(async () => {
      const start = performance.now();
      await Talvenor.rules.call('verifyId', ['A123456789']);
      return performance.now() - start;
    }));
    await page.close();
  }
  console.log(`places filled after: median ${median(ready).toFixed(1)} ms from navigation (${runs} runs: ${ready.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`first verdict then: median ${median(first).toFixed(2)} ms`);
  console.log(`time to first check: ${(median(ready) + median(first)).toFixed(1)} ms`);

  const work = mkdtempSync(join(tmpdir(), 'talvenor-measure-'));
  try {
    const file = join(work, 'numbers.txt');
    const made = execFileSync(cli, ['generate', '-n', String(lines), '--seed', '5', '--invalid', '10%', '--format', 'jsonl'],
      { encoding: 'utf8', maxBuffer: 1 << 30 }).trim().split('\n').map((line) => JSON.parse(line).id);
    writeFileSync(file, made.join('\n') + '\n');
    const page = await browser.newPage();
    await page.click('#BulkTab');
    // The page's main thread while the worker checks: its longest task.
    await page.evaluate(() => {
      window.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
      }).observe({ type: 'longtask' });
    });
    const started = Date.now();
    await page.setInputFiles('#BulkFile', file);
    await page.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'),
      null, { timeout: 120000, polling: 50 });
    const wall = (Date.now() - started) / 1000;
    const { rows, seconds } = await page.evaluate(() => Talvenor.lastBulkCheck);
    console.log(`longest task on the page's main thread meanwhile: ${(await page.evaluate(() => window.longestTask)).toFixed(0)} ms (0: none over 50 ms)`);
    console.log(`bulk: ${rows} rows read and checked in ${seconds.toFixed(3)} s = ${Math.round(rows / seconds)} rows/s; ` +
      `from choosing the file to the table: ${wall.toFixed(3)} s = ${Math.round(rows / wall)} rows/s`);
    const start = Date.now();
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), page.click('#BulkDownload')]);
    await download.path();
    console.log(`CSV download of ${rows} rows: ${((Date.now() - start) / 1000).toFixed(3)} s`);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
} finally {
  await browser.browser.close();
}
