// The page in Debian's headless Chromium, driven as a person would: the
// window twin opened from disk, the bulk checker on a file of 100,000 lines
// (against talvenor-cli's answers for the same file), the CSV download,
// masking, the page from a static server, and no request leaving the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { cli, openBrowser, serveSite } from './harness.mjs';

assert.ok(cli, 'TALVENOR_CLI must name talvenor-cli');
// The window's places as talvenor-cli lists them, in its order (place
// position = item index), and the region letters in the same order.
const PlaceRows = execFileSync(cli, ['places', '--format', 'jsonl'], { encoding: 'utf8' })
  .split('\n').slice(0, -1).map((line) => JSON.parse(line));
const Places = PlaceRows.map((row) => row.place);
const RegionLetters = PlaceRows.map((row) => row.letter).join('');
const work = mkdtempSync(join(tmpdir(), 'talvenor-web-'));
let browser;
let page;

before(async () => {
  browser = await openBrowser();
  page = await browser.newPage();
});
after(async () => {
  await browser?.browser.close();
  rmSync(work, { recursive: true, force: true });
});

const verifyBox = () => page.locator('#IDVerifiedLabeledEdit');
const focusedId = () => page.evaluate(() => document.activeElement?.id ?? '');

// The dialog's caption, text and kind once it shows; closes it with `close`.
async function takeMessage(close = () => page.click('#MessageOk')) {
  await page.waitForSelector('#MessageDialog[open]');
  const shown = await page.evaluate(() => ({
    caption: document.getElementById('MessageCaption').textContent,
    message: document.getElementById('MessageText').textContent,
    error: document.getElementById('MessageDialog').classList.contains('error'),
    box: document.getElementById('IDVerifiedLabeledEdit').value,
  }));
  await close();
  await page.waitForSelector('#MessageDialog:not([open])', { state: 'attached' });
  return shown;
}

describe('the window twin, opened from disk', () => {
  test('starts as the window does', async () => {
    const state = await page.evaluate(() => {
      const places = document.getElementById('HouseHoldPlacesComboBox');
      return {
        places: [...places.options].map((o) => o.text),
        selected: places.selectedIndex,
        male: document.getElementById('MaleRadioButton').checked,
        female: document.getElementById('FemaleRadioButton').checked,
        verify: document.getElementById('IDVerifiedLabeledEdit').value,
        generated: document.getElementById('IDGeneratedLabeledEdit').value,
        readOnly: document.getElementById('IDGeneratedLabeledEdit').readOnly,
        labels: [...document.querySelectorAll('#CheckerForm label')].map((l) => l.textContent.trim()),
        buttons: ['VerifyBitBtn', 'GenerateBitBtn'].map((id) => document.getElementById(id).textContent.trim()),
      };
    });
    assert.deepEqual(state.places, Places);
    assert.equal(state.selected, 0);
    assert.deepEqual([state.male, state.female, state.verify, state.generated, state.readOnly],
      [true, false, '', '', true]);
    assert.deepEqual(state.labels, ['輸入待確認的身分證號碼', '產生的隨機身分證號碼', '身分證所屬戶籍地', '男性', '女性']);
    assert.deepEqual(state.buttons, ['確認(V)', '產生(G)']);
  });

  test('Tab walks the window\'s order and passes over the generated box', async () => {
    await verifyBox().focus();
    const order = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      order.push(await focusedId());
    }
    assert.deepEqual(order, ['VerifyBitBtn', 'HouseHoldPlacesComboBox', 'MaleRadioButton', 'GenerateBitBtn']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('ArrowRight');  // within the gender group
    assert.equal(await focusedId(), 'FemaleRadioButton');
    assert.equal(await page.isChecked('#FemaleRadioButton'), true);
    await page.check('#MaleRadioButton');
  });

  test('the key filter lets letters, digits and backspace through, ten at most', async () => {
    const cases = [
      // [typed keys, box afterwards]
      [['a', 'Z', '5'], 'aZ5'],
      [['a', 'Z', '5', 'Backspace'], 'aZ'],
      [['A', '1', 'Space', '-', '/', 'Enter', '中'], 'A1'],
      [['A', ...'123456789', '0'], 'A123456789'],  // the eleventh character is dropped
    ];
    for (const [keys, expected] of cases) {
      await verifyBox().fill('');
      await verifyBox().focus();
      for (const key of keys) {
        if (key === '中') await page.keyboard.insertText(key);
        else await page.keyboard.press(key);
      }
      assert.equal(await verifyBox().inputValue(), expected, keys.join(' '));
      assert.equal(await page.isVisible('#MessageDialog[open]'), false, 'Enter verifies nothing');
    }
  });

  test('text from an input method is filtered as typed keys are', async () => {
    const cdp = await page.context().newCDPSession(page);
    for (const [composed, expected] of [['中文', 'A1'], ['b2', 'A1b2']]) {
      await verifyBox().fill('A1');
      await verifyBox().focus();
      await cdp.send('Input.imeSetComposition', { text: composed, selectionStart: composed.length, selectionEnd: composed.length });
      await cdp.send('Input.insertText', { text: composed });
      assert.equal(await verifyBox().inputValue(), expected, composed);
    }
    await cdp.detach();
  });

  test('Verify on an empty box does nothing', async () => {
    await verifyBox().fill('');
    await page.click('#VerifyBitBtn');
    await page.waitForTimeout(200);
    assert.equal(await page.isVisible('#MessageDialog[open]'), false);
    assert.equal(await verifyBox().inputValue(), '');
    assert.equal(await focusedId(), 'VerifyBitBtn');
  });

  test('Verify shows the window\'s messages, and the focus comes back to the box', async () => {
    const cases = [
      // typed, how Verify is pressed, how the dialog is closed, what shows
      ['a123456789', 'click', 'ok', { box: 'A123456789', message: 'A123456789 身分證字號合法！', caption: 'Talvenor', error: false }],
      ['A123456788', 'Alt+V', 'Escape', { box: 'A123456788', message: 'A123456788 身分證字號不合法！請再嘗試。', caption: '錯誤', error: true }],
      ['A1234', 'Alt+V', 'Enter', { box: 'A1234', message: '身分證字號長度錯誤！', caption: '錯誤', error: true }],
      ['ab23456789', 'click', 'ok', { box: 'AB23456789', message: 'AB23456789 身分證字號格式不合法！請再嘗試。', caption: '錯誤', error: true }],
    ];
    for (const [typed, press, close, expected] of cases) {
      await verifyBox().fill('');
      await verifyBox().type(typed);
      if (press === 'click') await page.click('#VerifyBitBtn');
      else await page.keyboard.press(press);
      const shown = await takeMessage(() =>
        close === 'ok' ? page.click('#MessageOk') : page.keyboard.press(close));
      assert.deepEqual(shown, expected, typed);
      assert.equal(await focusedId(), 'IDVerifiedLabeledEdit', `focus after ${typed}`);
      assert.equal(await verifyBox().inputValue(), expected.box);
    }
  });

  test('Generate fills both boxes for the place and gender, and leaves the focus', async () => {
    for (const [place, gender] of [[7, 'FemaleRadioButton'], [24, 'MaleRadioButton'], [0, 'FemaleRadioButton']]) {
      await page.selectOption('#HouseHoldPlacesComboBox', { index: place });
      await page.check(`#${gender}`);
      await verifyBox().fill('A12');  // a half-typed number is replaced
      await verifyBox().focus();
      await page.keyboard.press('Alt+G');
      await page.waitForFunction(() => document.getElementById('IDGeneratedLabeledEdit').value !== '' &&
        document.getElementById('IDVerifiedLabeledEdit').value.length === 10);
      const generated = await page.inputValue('#IDGeneratedLabeledEdit');
      assert.equal(await verifyBox().inputValue(), generated);
      assert.match(generated, /^[A-Z][12][0-9]{8}$/);
      assert.equal(generated[0], RegionLetters[place]);
      assert.equal(generated[1], gender === 'FemaleRadioButton' ? '2' : '1');
      assert.equal(await focusedId(), 'IDVerifiedLabeledEdit');
      await page.keyboard.press('Alt+V');
      const shown = await takeMessage();
      assert.deepEqual(shown, { box: generated, message: `${generated} 身分證字號合法！`, caption: 'Talvenor', error: false });
    }
    await page.check('#MaleRadioButton');
    await page.selectOption('#HouseHoldPlacesComboBox', { index: 0 });
  });
});

// RFC 4180 records of a CSV text (the test's own reading of what the page
// and talvenor-cli write).
function readCsv(text) {
  const records = [];
  let record = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; i++; } else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { record.push(field); field = ''; }
    else if (c === '\n' || (c === '\r' && text[i + 1] === '\n')) {
      if (c === '\r') i++;
      record.push(field); records.push(record); record = []; field = '';
    } else field += c;
  }
  if (field !== '' || record.length) { record.push(field); records.push(record); }
  return records;
}

// talvenor-cli's output; its exit status 1 only says that something was
// invalid or found.
function runCli(args, input) {
  try {
    return execFileSync(cli, args, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
  } catch (error) {
    if (error.status === 1) return error.stdout;
    throw error;
  }
}

async function download(selector) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: file.suggestedFilename(), text: readFileSync(await file.path(), 'utf8') };
}

async function shownCounts() {
  return page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#BulkCounts [data-count]')]
    .map((item) => [item.dataset.count, Number(item.dataset.value)])));
}

async function checkFile(path) {
  await page.click('#BulkTab');
  await page.setInputFiles('#BulkFile', path);
  await page.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'),
    null, { timeout: 60000 });
}

describe('the bulk checker', () => {
  // 100,000 lines of every kind, a share invalid on purpose, with a byte
  // order mark and CRLF line ends.
  const bulkFile = join(work, 'numbers.txt');
  before(() => {
    const made = [['60000', 'national', '11'], ['25000', 'resident', '12'], ['14990', 'resident-old', '13']]
      .map(([count, kind, seed]) =>
        runCli(['generate', '-n', count, '--kind', kind, '--seed', seed, '--invalid', '15%', '--format', 'jsonl'])
          .trim().split('\n').map((line) => JSON.parse(line).id));
    const odd = ['a123456789', ' A123456789', 'A１23456789', 'Ａ123456789', '身分證', 'A12345678901234',
      '\t', '"A123456789"', 'A123456789,x', ''];
    const lines = [];
    for (let i = 0; lines.length < 100000 - odd.length; i++) {
      for (const list of made) if (i < list.length) lines.push(list[i]);
    }
    lines.splice(5000, 0, ...odd);
    assert.equal(lines.length, 100000);
    writeFileSync(bulkFile, '\ufeff' + lines.join('\r\n') + '\r\n');
  });

  test('a file of 100,000 lines with a BOM and CRLF: the counts of talvenor-cli --summary', async () => {
    await page.evaluate(() => {
      window.progressSeen = [];
      new MutationObserver(() => window.progressSeen.push(document.getElementById('BulkProgress').value))
        .observe(document.getElementById('BulkProgress'), { attributes: true, attributeFilter: ['value'] });
    });
    await checkFile(bulkFile);
    const progressSeen = await page.evaluate(() => window.progressSeen);
    assert.ok(progressSeen.length >= 4 && progressSeen.at(-1) === 1, `progress shown: ${progressSeen}`);
    const summary = readCsv(runCli(['verify', '--summary', '--format', 'csv', bulkFile])).slice(1);
    const expected = {};
    for (const [group, name, count] of summary) {
      if (group === 'total') expected[{ inputs: 'total', valid: 'valid', invalid: 'invalid' }[name]] = Number(count);
      if (group === 'reason' && name !== 'ok' && count !== '0') expected[`reason-${name}`] = Number(count);
    }
    assert.equal(expected.total, 100000);
    assert.ok(Object.keys(expected).length >= 7, 'the file has invalid numbers of several reasons');
    assert.deepEqual(await shownCounts(), expected);
  });

  test('the table draws only the rows in sight, scrolls to the last and filters the invalid', async () => {
    const rowsDrawn = () => page.locator('#BulkTableBody [role="row"]').count();
    assert.ok(await rowsDrawn() < 40);
    assert.equal(await page.getAttribute('#BulkTable', 'aria-rowcount'), '100001');
    await page.evaluate(() => { const s = document.getElementById('BulkTableScroll'); s.scrollTop = s.scrollHeight; });
    await page.waitForFunction(() => [...document.querySelectorAll('#BulkTableBody [role="row"]')]
      .some((row) => row.firstChild.textContent === '100,000'));
    assert.ok(await rowsDrawn() < 40);

    await page.check('#BulkOnlyInvalid');
    const invalid = (await shownCounts()).invalid;
    await page.waitForFunction((n) => document.getElementById('BulkTable').getAttribute('aria-rowcount') === String(n + 1), invalid);
    await page.waitForFunction(() => document.querySelector('#BulkTableBody [role="row"]')?.children[2].textContent === '不合法');
    const results = await page.locator('#BulkTableBody [role="row"] > :nth-child(3)').allTextContents();
    assert.deepEqual([...new Set(results)], ['不合法']);
    await page.uncheck('#BulkOnlyInvalid');
  });

  test('the downloaded CSV holds each line with talvenor-cli\'s verdict columns', async () => {
    const { name, text } = await download('#BulkDownload');
    assert.equal(name, 'numbers-檢查結果.csv');
    assert.ok(text.startsWith('\ufeff'), 'a BOM, for spreadsheets');
    const got = readCsv(text.slice(1));
    const expected = readCsv(runCli(['verify', '--format', 'csv', bulkFile]));
    assert.deepEqual(expected[0].slice(0, 2), ['line', 'input']);
    assert.deepEqual(got[0], expected[0].slice(1));
    assert.equal(got.length, 100001);
    for (let i = 1; i < expected.length; i++) {
      assert.deepEqual(got[i], expected[i].slice(1), `line ${i}`);
    }
  });

  test('a CSV file: the number column and the header are found, and the fields come back whole', async () => {
    const path = join(work, 'customers.csv');
    writeFileSync(path, '\ufeff姓名,電話,身分證字號\r\n"王, 小明",02-1234,A123456789\r\n' +
      '"李""大""華","多行\r\n地址",a123456788\r\n陳,,B12345678\r\n');
    await checkFile(path);
    assert.equal(await page.inputValue('#BulkColumn'), '2');
    assert.equal(await page.isChecked('#BulkHeader'), true);
    assert.deepEqual(await shownCounts(), { total: 3, valid: 1, invalid: 2, 'reason-bad-checksum': 1, 'reason-wrong-length': 1 });
    const { text } = await download('#BulkDownload');
    const rows = readCsv(text.slice(1));
    assert.deepEqual(rows.map((r) => r.slice(0, 6)), [
      ['姓名', '電話', '身分證字號', 'id', 'valid', 'reason'],
      ['王, 小明', '02-1234', 'A123456789', 'A123456789', 'true', 'ok'],
      ['李"大"華', '多行\r\n地址', 'a123456788', 'A123456788', 'false', 'bad-checksum'],
      ['陳', '', 'B12345678', 'B12345678', 'false', 'wrong-length'],
    ]);
    // Another column, and no header: every record is checked.
    await page.uncheck('#BulkHeader');
    await page.waitForFunction(() => document.querySelector('#BulkCounts [data-count="total"]')?.dataset.value === '4');
  });

  test('a file dropped on the view is read as if chosen', async () => {
    const dropped = await page.evaluateHandle(() => {
      const data = new DataTransfer();
      data.items.add(new File(['A123456789\r\nA123456788\r\n'], 'dropped.txt', { type: 'text/plain' }));
      return data;
    });
    await page.dispatchEvent('#BulkDropZone', 'drop', { dataTransfer: dropped });
    await page.waitForFunction(() => document.querySelector('#BulkCounts [data-count="total"]')?.dataset.value === '2');
    assert.deepEqual(await shownCounts(), { total: 2, valid: 1, invalid: 1, 'reason-bad-checksum': 1 });
    assert.equal(await page.textContent('#BulkFileName'), 'dropped.txt');
  });

  test('pasted lines are checked too', async () => {
    await page.click('#BulkTab');
    await page.fill('#BulkText', 'A123456789\nA123456788\n\n');
    await page.click('#BulkPasteCheck');
    await page.waitForFunction(() => document.querySelector('#BulkCounts [data-count="total"]')?.dataset.value === '3');
    assert.deepEqual(await shownCounts(), { total: 3, valid: 1, invalid: 2, 'reason-bad-checksum': 1, 'reason-empty': 1 });
  });

  test('with normalising, copy-pasted forms count as talvenor-cli verify --normalise counts them', async () => {
    const lines = ['A123-456-789', ' a 123 456 789 ', 'Ａ１２３４５６７８９', 'A123456788', 'A12345'];
    await page.click('#BulkTab');
    await page.fill('#BulkText', lines.join('\n'));
    await page.check('#BulkNormalise');
    await page.click('#BulkPasteCheck');
    await page.waitForFunction(() => document.querySelector('#BulkCounts [data-count="total"]')?.dataset.value === '5');
    const expected = {};
    for (const [group, name, count] of readCsv(runCli(['verify', '--normalise', '--summary', '--format', 'csv'],
      lines.join('\n') + '\n')).slice(1)) {
      if (group === 'total') expected[{ inputs: 'total', valid: 'valid', invalid: 'invalid' }[name]] = Number(count);
      if (group === 'reason' && name !== 'ok' && count !== '0') expected[`reason-${name}`] = Number(count);
    }
    assert.ok(expected.valid >= 3, 'the copy-pasted forms are valid once normalised');
    assert.deepEqual(await shownCounts(), expected);
    await page.uncheck('#BulkNormalise');
  });
});

describe('masking a text', () => {
  const text = '客戶 A123456789 來電，另一位 b123456789？訂單 12345。\n第二行 A123456788 與 F912345678';

  test('marks what talvenor-cli scan finds and masks as talvenor-cli scan --mask does', async () => {
    await page.click('#MaskTab');
    for (const all of [false, true]) {
      await page.setChecked('#MaskAll', all);
      await page.fill('#MaskInput', text);
      const masked = runCli(['scan', '--mask', ...(all ? ['--all'] : [])], text + '\n').replace(/\n$/, '');
      await page.waitForFunction((m) => document.getElementById('MaskOutput').value === m, masked);
      const finds = runCli(['scan', '--format', 'jsonl', ...(all ? ['--all'] : [])], text + '\n')
        .trim().split('\n').filter(Boolean).map((line) => JSON.parse(line));
      const marks = await page.$$eval('#MaskHighlighted mark', (list) => list.map((mark) =>
        [Number(mark.dataset.line), Number(mark.dataset.column), mark.dataset.id, mark.className]));
      assert.deepEqual(marks, finds.map((f) => [f.line, f.column, f.id, `find ${f.valid ? 'valid' : 'invalid'}`]),
        `all: ${all}`);
      // The text is shown whole, the finds' details apart from it.
      assert.equal(await page.evaluate(() => {
        const view = document.getElementById('MaskHighlighted').cloneNode(true);
        view.querySelectorAll('.visually-hidden').forEach((detail) => detail.remove());
        return view.textContent;
      }), text);
    }
  });
});

describe('from a static server', () => {
  test('the same page works over http, and copies the masked text', async () => {
    const { server, origin } = await serveSite();
    const served = await openBrowser({ allowedOrigin: origin });
    try {
      await served.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
      const other = await served.newPage(`${origin}/index.html`);
      await other.fill('#IDVerifiedLabeledEdit', 'a123456789');
      await other.click('#VerifyBitBtn');
      await other.waitForSelector('#MessageDialog[open]');
      assert.equal(await other.textContent('#MessageText'), 'A123456789 身分證字號合法！');
      await other.click('#MessageOk');
      await other.click('#MaskTab');
      await other.fill('#MaskInput', '客戶 A123456789 來電');
      await other.waitForFunction(() => document.getElementById('MaskOutput').value.includes('*'));
      await other.click('#MaskCopy');
      assert.equal(await other.evaluate(() => navigator.clipboard.readText()),
        await other.inputValue('#MaskOutput'));
      assert.deepEqual(served.outside(), []);
      assert.deepEqual(served.errors(), []);
    } finally {
      await served.browser.close();
      server.close();
    }
  });
});

describe('privacy', () => {
  test('no request left the page\'s folder, and the page says so', async () => {
    assert.match(await page.textContent('#Privacy'), /不會傳送/);
    assert.deepEqual(browser.outside(), []);
    assert.deepEqual(browser.errors(), []);
  });

  test('a request to the network is refused by the page\'s own policy', async () => {
    const outcome = await page.evaluate(() => fetch('http://127.0.0.1:9/').then(() => 'sent', (e) => e.name));
    assert.equal(outcome, 'TypeError');
    assert.deepEqual(browser.outside(), [], 'the policy stopped it before it left');
  });
});
