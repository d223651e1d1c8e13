// Pictures of the page's views for docs/, at a laptop's 1280×800 and a
// phone's 390×844: the window twin with its message, the bulk checker on a
// CSV file, masking, and at a phone's width the twin and the bulk table
// scrolled sideways to its last columns.
//   node screenshots.mjs <docs folder>   (TALVENOR_WEB_SITE, TALVENOR_WEB_NODE_MODULES set)
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBrowser } from './harness.mjs';

const docs = process.argv[2];
const work = mkdtempSync(join(tmpdir(), 'talvenor-shots-'));
const browser = await openBrowser({ viewport: { width: 1280, height: 800 } });

const customers = ['姓名,電話,身分證字號'];
const ids = ['A123456789', 'F131104093', 'A123456788', 'B12345678', 'F912345678', 'AB23456789',
  'Q200000005', 'a221212121', 'A800000014', '', 'Z100000009', 'H223456780', 'O254621355'];
for (let i = 0; i < 600; i++) customers.push(`客戶${i + 1},02-2345${String(i).padStart(4, '0')},${ids[i % ids.length]}`);
const file = join(work, 'customers.csv');
writeFileSync(file, customers.join('\r\n'));

async function checkCustomers(page) {
  await page.click('#BulkTab');
  await page.setInputFiles('#BulkFile', file);
  await page.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'));
  await page.waitForTimeout(300);
}

try {
  const page = await browser.newPage();
  await page.fill('#IDVerifiedLabeledEdit', 'O254621355');
  await page.click('#VerifyBitBtn');
  await page.waitForSelector('#MessageDialog[open]');
  await page.screenshot({ path: join(docs, 'web-checker.png') });
  await page.click('#MessageOk');

  await checkCustomers(page);
  await page.screenshot({ path: join(docs, 'web-bulk.png') });

  await page.click('#MaskTab');
  await page.fill('#MaskInput', '王先生（A123456789）來電，請回撥。\n李小姐的統一證號是 F912345678，舊證號 AB23456789 已停用。\n訂單編號 A123456788 不是身分證號碼。');
  await page.waitForFunction(() => document.getElementById('MaskOutput').value.includes('*'));
  await page.waitForTimeout(200);
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: join(docs, 'web-mask.png') });

  const phone = await browser.context.newPage();
  await phone.setViewportSize({ width: 390, height: 844 });
  await phone.goto(page.url());
  await phone.waitForSelector('html[data-ready="true"]');
  await phone.click('#GenerateBitBtn');
  await phone.waitForFunction(() => document.getElementById('IDGeneratedLabeledEdit').value !== '');
  await phone.screenshot({ path: join(docs, 'web-phone.png') });

  await checkCustomers(phone);
  await phone.evaluate(() => { const s = document.getElementById('BulkTableScroll'); s.scrollLeft = s.scrollWidth; });
  await phone.waitForTimeout(200);
  await phone.screenshot({ path: join(docs, 'web-phone-bulk.png') });
} finally {
  await browser.browser.close();
  rmSync(work, { recursive: true, force: true });
}
