// The page as an app that works offline, in Debian's headless Chromium:
// served once, it reloads, checks a number and bulk-checks a CSV with the
// network off; it keeps only its own files; a new version served replaces
// the old; Chromium finds it installable.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, openBrowser, serveSite, site } from './harness.mjs';

// A copy of the page, so that a new version can be served from it.
const work = mkdtempSync(join(tmpdir(), 'talvenor-offline-'));
const root = join(work, 'site');
cpSync(site, root, { recursive: true, dereference: true });
const keptFiles = JSON.parse(readFileSync(join(root, 'sw.js'), 'utf8').match(/^const Files = (.*);$/m)[1]);
let server;
let origin;
let served = 0;  // requests that reached the server
let browser;
let page;

before(async () => {
  ({ server, origin } = await serveSite(root));
  server.on('request', () => { served++; });
  browser = await openBrowser({ allowedOrigin: origin });
  page = await browser.newPage(`${origin}/index.html`);
  // The first visit: the worker installs and takes the page over.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
});
after(async () => {
  await browser?.browser.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

// The caches' names and the paths they hold, from the page's origin.
const cached = () => page.evaluate(async () => {
  const out = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    out[name] = (await cache.keys()).map((request) => request.url).sort();
  }
  return out;
});

test('with the network off the page reloads, checks a number and bulk-checks a CSV', async () => {
  await browser.context.setOffline(true);
  try {
    served = 0;
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    await page.fill('#IDVerifiedLabeledEdit', 'o254621355');
    await page.click('#VerifyBitBtn');
    await page.waitForSelector('#MessageDialog[open]');
    const message = await page.textContent('#MessageText');
    await page.click('#MessageOk');
    assert.match(message, /^O254621355 身分證字號/);
    await page.click('#BulkTab');
    await page.setInputFiles('#BulkFile', {
      name: 'offline.csv', mimeType: 'text/csv',
      buffer: Buffer.from('姓名,身分證字號\r\n王,A123456789\r\n李,A123456788\r\n'),
    });
    await page.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'));
    const counts = await page.$$eval('#BulkCounts [data-count]', (list) =>
      Object.fromEntries(list.map((item) => [item.dataset.count, Number(item.dataset.value)])));
    assert.deepEqual(counts, { total: 2, valid: 1, invalid: 1, 'reason-bad-checksum': 1 });
    assert.deepEqual(browser.errors(), []);
    assert.equal(served, 0, 'nothing reached the server');
  } finally {
    await browser.context.setOffline(false);
  }
});

test('the worker keeps the page\'s own files and nothing else', async () => {
  const caches = await cached();
  assert.equal(Object.keys(caches).length, 1);
  const [name] = Object.keys(caches);
  assert.match(name, /^talvenor-web-[0-9a-f]{16}$/);
  assert.deepEqual(caches[name], keptFiles.map((file) => `${origin}/${file}`).sort());
  assert.ok(keptFiles.includes('index.html') && keptFiles.includes('rules-worker.js') &&
    keptFiles.includes('fonts/DejaVuSansMono.ttf'));
  assert.deepEqual(browser.outside(), []);
});

test('Chromium finds the page installable as an app', async () => {
  // A profile of its own: Chromium installs no app from a private window.
  const profile = join(work, 'profile');
  const context = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium' });
  try {
    const app = await context.newPage();
    await app.goto(`${origin}/index.html`);
    await app.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    const cdp = await context.newCDPSession(app);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  } finally {
    await context.close();
  }
  const manifest = JSON.parse(readFileSync(join(root, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.display, 'standalone');
});

test('a new version served replaces the kept files', async () => {
  // What build.mjs makes of a changed page: a changed file, a new digest.
  const index = join(root, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Talvenor', '<title>Talvenor 新版'));
  const sw = join(root, 'sw.js');
  writeFileSync(sw, readFileSync(sw, 'utf8').replace(/^const Version = '[0-9a-f]+';$/m, "const Version = '0123456789abcdef';"));
  // The browser looks for a new sw.js at each visit; here at once.
  await page.evaluate(() => new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    navigator.serviceWorker.getRegistration().then((registration) => registration.update());
  }));
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  assert.equal(await page.title(), 'Talvenor 新版 身分證字號檢查');
  await page.waitForFunction(async () => (await caches.keys()).join() === 'talvenor-web-0123456789abcdef');
  // And offline, the new version it is.
  await browser.context.setOffline(true);
  try {
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.title(), 'Talvenor 新版 身分證字號檢查');
  } finally {
    await browser.context.setOffline(false);
  }
});
