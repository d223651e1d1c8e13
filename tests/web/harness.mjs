// Shared by the page's browser tests: Debian's Chromium driven by
// playwright-core (taken from TALVENOR_WEB_NODE_MODULES), a static server of
// the built page on the loopback, and a guard that fails on any request
// that leaves the page's own folder.
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';

export const site = process.env.TALVENOR_WEB_SITE;
export const cli = process.env.TALVENOR_CLI;
if (!site || !process.env.TALVENOR_WEB_NODE_MODULES) {
  throw new Error('TALVENOR_WEB_SITE and TALVENOR_WEB_NODE_MODULES must be set');
}
const require = createRequire(join(process.env.TALVENOR_WEB_NODE_MODULES, 'index.js'));
export const { chromium } = require('playwright-core');

export const pageUrl = pathToFileURL(join(site, 'index.html')).href;

// Serves the built page (or `root`) on 127.0.0.1 at a free port.
export async function serveSite(root = site) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.svg': 'image/svg+xml', '.png': 'image/png', '.ttf': 'font/ttf',
    '.webmanifest': 'application/manifest+json' };
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    try {
      const body = await readFile(join(root, path === '/' ? 'index.html' : path));
      response.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// A browser whose every request is recorded; `outside()` lists those that
// went anywhere but the page's folder (file://), the test's own server or
// the page's own blob: URLs. Such requests are also refused.
export async function openBrowser({ allowedOrigin = null, viewport = { width: 1000, height: 900 } } = {}) {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium' });
  const context = await browser.newContext({ viewport, acceptDownloads: true, locale: 'zh-TW' });
  const outsideRequests = [];
  const allowed = (url) => url.startsWith('file://') || url.startsWith('blob:') ||
    (allowedOrigin !== null && url.startsWith(`${allowedOrigin}/`));
  context.on('request', (request) => {
    if (!allowed(request.url())) outsideRequests.push(request.url());
  });
  await context.route('**/*', (route) =>
    allowed(route.request().url()) ? route.continue() : route.abort());
  const errors = [];
  context.on('weberror', (error) => errors.push(String(error.error())));
  return {
    browser,
    context,
    outside: () => outsideRequests,
    errors: () => errors,
    async newPage(url = pageUrl) {
      const page = await context.newPage();
      page.setDefaultTimeout(15000);
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      await page.goto(url);
      await page.waitForSelector('html[data-ready="true"]');
      return page;
    },
  };
}
