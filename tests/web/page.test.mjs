// The page in Debian's headless Chromium, driven as a person would: the
// window twin opened from disk, the bulk checker on a file of 100,000 lines
// (against talvenor-cli's answers for the same file), the CSV download,
// masking, the page from a static server, and no request leaving the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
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

  test('pasted numbers are normalised by the rules before the ten-character limit', async () => {
    // What people paste, and the box afterwards; typing stays filtered
    // (the key filter's test above).
    const cases = [
      [' a123-456-789', '', 'A123456789'],
      ['A123-456-789', '', 'A123456789'],
      ['Ａ１２３４５６７８９', '', 'A123456789'],
      [' A123456789', '', 'A123456789'],
      ['456 789', 'A123', 'A123456789'],  // pasted after what was typed
    ];
    for (const [pasted, before, expected] of cases) {
      await verifyBox().fill(before);
      await verifyBox().focus();
      await page.evaluate((text) => {
        const data = new DataTransfer();
        data.setData('text/plain', text);
        const box = document.getElementById('IDVerifiedLabeledEdit');
        box.setSelectionRange(box.value.length, box.value.length);
        box.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      }, pasted);
      await page.waitForFunction((e) => document.getElementById('IDVerifiedLabeledEdit').value === e, expected);
      await page.click('#VerifyBitBtn');
      const shown = await takeMessage();
      assert.equal(shown.message, 'A123456789 身分證字號合法！', JSON.stringify(pasted));
    }
  });

  test('the number boxes use the shipped font, where O and 0, I and 1 differ plainly', async () => {
    const faces = await page.evaluate(async () => {
      await document.fonts.load('20px "Talvenor Numbers"', 'O0I1');
      const family = (id) => getComputedStyle(document.getElementById(id)).fontFamily;
      // A character drawn large: the ink at its middle (zero's dot), and
      // its widest ink in its top and bottom fifths (I's serifs, 1's flag).
      const glyph = (text) => {
        const canvas = document.createElement('canvas');
        canvas.width = 96; canvas.height = 96;
        const context = canvas.getContext('2d');
        context.font = '72px "Talvenor Numbers"';
        context.fillText(text, 12, 80);
        const alpha = context.getImageData(0, 0, 96, 96).data;
        const ink = (x, y) => alpha[(y * 96 + x) * 4 + 3] > 128;
        const rows = [];
        for (let y = 0; y < 96; y++) {
          const xs = Array.from({ length: 96 }, (_, x) => x).filter((x) => ink(x, y));
          if (xs.length) rows.push({ y, left: xs[0], right: xs.at(-1) });
        }
        const left = Math.min(...rows.map((r) => r.left));
        const right = Math.max(...rows.map((r) => r.right));
        const [cx, cy] = [Math.round((left + right) / 2), Math.round((rows[0].y + rows.at(-1).y) / 2)];
        let middle = 0;
        for (let dy = -2; dy <= 2; dy++) for (let dx = -2; dx <= 2; dx++) if (ink(cx + dx, cy + dy)) middle++;
        const fifth = Math.round(rows.length / 5);
        const widest = (band) => Math.max(...band.map((r) => r.right - r.left + 1));
        return { middle, top: widest(rows.slice(0, fifth)), bottom: widest(rows.slice(-fifth)) };
      };
      return {
        loaded: document.fonts.check('20px "Talvenor Numbers"', 'O0'),
        families: ['IDVerifiedLabeledEdit', 'IDGeneratedLabeledEdit', 'BulkText'].map(family),
        O: glyph('O'), zero: glyph('0'), I: glyph('I'), one: glyph('1'),
      };
    });
    assert.equal(faces.loaded, true, 'the font is loaded from the page\'s folder');
    for (const family of faces.families) assert.match(family, /^"Talvenor Numbers"/);
    const shapes = JSON.stringify(faces);
    assert.ok(faces.O.middle === 0 && faces.zero.middle > 10, `a dot in the zero only: ${shapes}`);
    assert.ok(faces.I.top === faces.I.bottom && faces.one.top < 0.8 * faces.one.bottom,
      `I alike at top and bottom, 1 not: ${shapes}`);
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
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), page.click(selector)]);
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
    assert.equal(await page.getAttribute('#BulkTableScroll', 'aria-rowcount'), '100001');
    await page.evaluate(() => { const s = document.getElementById('BulkTableScroll'); s.scrollTop = s.scrollHeight; });
    await page.waitForFunction(() => [...document.querySelectorAll('#BulkTableBody [role="row"]')]
      .some((row) => row.firstChild.textContent === '100,000'));
    assert.ok(await rowsDrawn() < 40);

    await page.check('#BulkOnlyInvalid');
    const invalid = (await shownCounts()).invalid;
    await page.waitForFunction((n) => document.getElementById('BulkTableScroll').getAttribute('aria-rowcount') === String(n + 1), invalid);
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
    assert.match(await page.textContent('#BulkStatus'), /^已檢查 4 列，以 UTF-8 讀取，共用時 [\d.]+ 秒（檢查 [\d.]+ 秒）。$/);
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

describe('files in other encodings', () => {
  // Chinese in every field but the number's, as a spreadsheet in Taiwan
  // saves it: the names and places must come back whole in the download.
  const surnames = '王李張劉陳楊黃趙吳周徐孫馬朱胡郭何高林羅鄭梁謝宋唐許韓馮鄧曹彭曾蕭田董潘袁蔡蔣余于杜葉程蘇魏呂丁任沈姚盧姜崔鍾譚陸汪范金石廖賈夏韋付方白鄒孟熊秦邱江尹薛閻段雷侯龍史陶黎賀顧毛郝龔邵萬錢嚴覃武戴莫孔向湯';
  const records = [['姓名', '戶籍地', '身分證字號', '備註']];
  const ids = runCli(['generate', '-n', '300', '--seed', '31', '--invalid', '10%', '--format', 'jsonl'])
    .trim().split('\n').map((line) => JSON.parse(line).id);
  ids.forEach((id, i) => records.push([`${surnames[i % surnames.length]}${surnames[(i * 7) % surnames.length]}明`,
    ['臺北市', '新竹市', '高雄市', '澎湖縣'][i % 4], id, i % 5 === 0 ? '電話：02-2345-6789，已聯絡' : '']));
  const text = records.map((r) => r.map((f) => (/[,"]/.test(f) ? `"${f}"` : f)).join(',')).join('\r\n') + '\r\n';
  const swap = (buffer) => { const b = Buffer.from(buffer); b.swap16(); return b; };
  const cases = [
    // file, its bytes, the encoding the page should name
    ['big5.csv', execFileSync('iconv', ['-f', 'UTF-8', '-t', 'BIG5'], { input: text }), 'big5'],
    ['utf16le-bom.csv', Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]), 'utf-16le'],
    ['utf16le.csv', Buffer.from(text, 'utf16le'), 'utf-16le'],
    ['utf16be.csv', swap(Buffer.from(text, 'utf16le')), 'utf-16be'],
    ['utf8.csv', Buffer.from(text, 'utf8'), 'utf-8'],
  ];

  test('Big5 and UTF-16 files are read as talvenor-cli reads them, and come back whole', async () => {
    const expected = readCsv(runCli(['verify', '--format', 'csv', '--column', '3', '--header'], text));
    for (const [name, bytes, encoding] of cases) {
      const path = join(work, name);
      writeFileSync(path, bytes);
      await checkFile(path);
      assert.equal(await page.inputValue('#BulkEncoding'), encoding, name);
      assert.match(await page.textContent('#BulkStatus'), new RegExp(`以 ${encoding.toUpperCase()} 讀取`));
      assert.equal(await page.inputValue('#BulkColumn'), '2', name);
      const { text: downloaded } = await download('#BulkDownload');
      const rows = readCsv(downloaded.slice(1));
      assert.equal(rows.length, records.length, name);
      assert.ok(!downloaded.includes('\ufffd'), `${name}: no replacement character`);
      rows.forEach((row, i) => assert.deepEqual(row.slice(0, 4), records[i], `${name} row ${i}`));
      // The verdict columns are talvenor-cli's for the same records.
      rows.slice(1).forEach((row, i) => assert.deepEqual(row.slice(4), expected[i + 1].slice(expected[0].indexOf('id')),
        `${name} row ${i + 1}`));
    }
  });

  test('another encoding can be chosen, and the file is read again in it', async () => {
    const path = join(work, 'big5.csv');
    await checkFile(path);
    assert.deepEqual(await page.$$eval('#BulkEncoding option', (list) => list.map((o) => o.value)),
      ['utf-8', 'big5', 'cp950', 'utf-16', 'utf-16le', 'utf-16be']);
    for (const [chosen, intact] of [['utf-8', false], ['cp950', true], ['big5', true]]) {
      await page.evaluate(() => { document.getElementById('BulkStatus').textContent = ''; });
      await page.selectOption('#BulkEncoding', chosen);
      await page.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'));
      assert.equal(await page.inputValue('#BulkEncoding'), chosen);
      assert.match(await page.textContent('#BulkEncodingNote'), chosen === 'big5' ? /自動判斷/ : /自動判斷為 BIG5/);
      const { text: downloaded } = await download('#BulkDownload');
      assert.equal(!downloaded.includes('\ufffd') && downloaded.includes('澎湖縣'), intact, chosen);
    }
  });
});

describe('two million rows', () => {
  // The last line differs, so that it shows that it is the last.
  const path = join(work, 'two-million.txt');
  const total = 2000000;
  before(() => writeFileSync(path, 'A123456789\n'.repeat(total - 1) + 'F131104093\n'));
  const firstDrawn = () => page.evaluate(() => {
    const rows = [...document.querySelectorAll('#BulkTableBody [role="row"]')];
    const view = document.getElementById('BulkTableScroll').getBoundingClientRect();
    const head = document.getElementById('BulkTableHead').getBoundingClientRect();
    const seen = rows.filter((row) => { const r = row.getBoundingClientRect(); return r.top >= head.bottom - 1 && r.bottom <= view.bottom + 1; });
    return seen.map((row) => [row.children[0].textContent, row.children[1].textContent]);
  });

  test('reading shows its progress, and the time shown covers the reading', async () => {
    await page.click('#BulkTab');
    await page.evaluate(() => {
      window.statusSeen = [];
      new MutationObserver(() => window.statusSeen.push([performance.now(), document.getElementById('BulkStatus').textContent,
        document.getElementById('BulkProgress').value]))
        .observe(document.getElementById('BulkStatus'), { childList: true, characterData: true, subtree: true });
    });
    await page.setInputFiles('#BulkFile', path);
    await page.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'),
      null, { timeout: 120000 });
    const seen = await page.evaluate(() => window.statusSeen);
    const reading = seen.filter(([, text]) => /^讀取中… [\d,]+ \/ [\d,]+ MB$/.test(text));
    assert.ok(reading.length >= 2, `reading progress: ${JSON.stringify(seen.slice(0, 8))}`);
    assert.ok(reading.some(([, , value]) => value > 0 && value < 1), 'the bar moves while reading');
    const readStart = seen.find(([, text]) => text.startsWith('讀取中'))[0];
    const checkStart = seen.find(([, text]) => text.startsWith('檢查中'))[0];
    const { rows, seconds } = await page.evaluate(() => Talvenor.lastBulkCheck);
    assert.equal(rows, total);
    assert.ok(seconds * 1000 >= checkStart - readStart, `${seconds} s shown, reading took ${checkStart - readStart} ms`);
  });

  test('the last row is reached by scrolling and by the go-to box', async () => {
    const sizer = await page.evaluate(() => document.getElementById('BulkTableSizer').offsetHeight);
    assert.ok(sizer > 0 && sizer < 33554432, `sizer ${sizer}px`);
    await page.evaluate(() => { const s = document.getElementById('BulkTableScroll'); s.scrollTop = s.scrollHeight; });
    await page.waitForFunction(() => [...document.querySelectorAll('#BulkTableBody [role="row"]')]
      .some((row) => row.firstChild.textContent === '2,000,000'));
    assert.deepEqual((await firstDrawn()).at(-1), ['2,000,000', 'F131104093']);
    // A pixel of scrolling moves the rows by one at most: every row is in
    // sight at some scroll position.
    const firstLine = async () => Number((await firstDrawn())[0][0].replace(/,/g, ''));
    let line = await firstLine();
    const steps = [];
    for (let i = 0; i < 12; i++) {
      await page.evaluate(() => { document.getElementById('BulkTableScroll').scrollTop -= 1; });
      await page.waitForTimeout(60);
      const now = await firstLine();
      steps.push(line - now);
      line = now;
    }
    assert.ok(steps.every((step) => step === 0 || step === 1) && steps.includes(1), `rows per pixel: ${steps}`);
    for (const line of [1234567, 1, 2000000]) {
      await page.fill('#BulkGoToLine', String(line));
      await page.press('#BulkGoToLine', 'Enter');
      await page.waitForFunction((n) => {
        const rows = [...document.querySelectorAll('#BulkTableBody [role="row"]')];
        return rows.some((row) => row.firstChild.textContent === n);
      }, line.toLocaleString('en-US'));
      const drawn = (await firstDrawn()).map(([n]) => n);
      assert.ok(drawn.includes(line.toLocaleString('en-US')), `line ${line} in sight: ${drawn}`);
      if (line !== total) assert.equal(drawn[0], line.toLocaleString('en-US'));
    }
  });

  test('where a pixel stands for many rows, the keys and the go-to box still reach each', async () => {
    // The sizer cut to 100,000 pixels: 20 rows a pixel, as 160 million rows
    // would be at the page's own limit.
    const redraw = async () => {
      await page.check('#BulkOnlyInvalid');
      await page.uncheck('#BulkOnlyInvalid');
      await page.waitForFunction(() => document.getElementById('BulkTableScroll').getAttribute('aria-rowcount') === '2000001');
    };
    const firstLine = async () => Number((await firstDrawn())[0][0].replace(/,/g, ''));
    const expectFirst = (n) => page.waitForFunction((want) =>
      document.querySelector('#BulkTableBody [role="row"]')?.firstChild.textContent === want, n.toLocaleString('en-US'));
    await page.evaluate(() => { Talvenor.VirtualTable.MaxSizerHeight = 100000; });
    try {
      await redraw();
      assert.equal(await page.evaluate(() => document.getElementById('BulkTableSizer').offsetHeight), 100000);
      await page.fill('#BulkGoToLine', '1234567');
      await page.press('#BulkGoToLine', 'Enter');
      await expectFirst(1234567);
      await page.focus('#BulkTableScroll');
      const page_ = await page.evaluate(() => Math.floor((document.getElementById('BulkTableScroll').clientHeight -
        document.getElementById('BulkTableHead').offsetHeight) / 28));
      for (const [key, line] of [['ArrowDown', 1234568], ['ArrowDown', 1234569], ['ArrowUp', 1234568],
        ['PageDown', 1234568 + page_], ['PageUp', 1234568]]) {
        await page.keyboard.press(key);
        await expectFirst(line);
        assert.equal(await firstLine(), line, key);
      }
      await page.evaluate(() => { const s = document.getElementById('BulkTableScroll'); s.scrollTop = s.scrollHeight; });
      await page.waitForFunction(() => [...document.querySelectorAll('#BulkTableBody [role="row"]')]
        .some((row) => row.firstChild.textContent === '2,000,000'));
    } finally {
      await page.evaluate(() => { Talvenor.VirtualTable.MaxSizerHeight = 8000000; });
      await redraw();
    }
  });

  test('the download shows its progress', async () => {
    await page.evaluate(() => { window.statusSeen = []; });
    const { text } = await download('#BulkDownload');
    const lines = text.split('\r\n');
    assert.equal(lines.length, total + 2, 'a header, every row, and the last line break');
    assert.match(lines.at(-2), /^F131104093,F131104093,true,ok,/);
    const seen = await page.evaluate(() => window.statusSeen);
    assert.ok(seen.filter(([, text]) => /^準備下載… [\d,]+ \/ 2,000,000 列$/.test(text)).length >= 2,
      JSON.stringify(seen.slice(0, 5)));
    assert.match(seen.at(-1)[1], /^已下載 2,000,000 列的結果，用時 [\d.]+ 秒。$/);
  });
});

describe('the bulk view\'s layout', () => {
  const customers = join(work, 'layout.csv');
  before(() => {
    const ids = ['A123456789', 'F131104093', 'A123456788', 'B12345678'];
    writeFileSync(customers, ['姓名,電話,身分證字號', ...Array.from({ length: 600 },
      (_, i) => `客戶${i + 1},02-2345${String(i).padStart(4, '0')},${ids[i % ids.length]}`)].join('\r\n'));
  });
  // The counts' and the rows' boxes against the window's and the table's.
  const inSight = (p) => p.evaluate(() => {
    const within = (r, box) => r.top >= box.top - 1 && r.bottom <= box.bottom + 1 && r.height > 0;
    const windowBox = { top: 0, bottom: innerHeight };
    const view = document.getElementById('BulkTableScroll').getBoundingClientRect();
    return {
      counts: within(document.getElementById('BulkCounts').getBoundingClientRect(), windowBox),
      rows: [...document.querySelectorAll('#BulkTableBody [role="row"]')].filter((row) => {
        const r = row.getBoundingClientRect();
        return within(r, windowBox) && within(r, view);
      }).length,
    };
  });

  test('at 1280×800 the counts and at least ten rows are in sight after a check', async () => {
    const wide = await browser.newPage();
    try {
      await wide.setViewportSize({ width: 1280, height: 800 });
      await wide.click('#BulkTab');
      await wide.setInputFiles('#BulkFile', customers);
      await wide.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'));
      await wide.waitForFunction(() => document.querySelectorAll('#BulkTableBody [role="row"]').length > 0);
      const seen = await inSight(wide);
      assert.equal(seen.counts, true);
      assert.ok(seen.rows >= 10, `${seen.rows} rows in sight`);
    } finally {
      await wide.close();
    }
  });

  test('at 390 px every column can be scrolled to, and the table has a name', async () => {
    const phone = await browser.newPage();
    try {
      await phone.setViewportSize({ width: 390, height: 844 });
      await phone.click('#BulkTab');
      await phone.setInputFiles('#BulkFile', customers);
      await phone.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'));
      const table = phone.getByRole('table', { name: /每一列的檢查結果/ });
      assert.equal(await table.count(), 1);
      assert.equal(await table.getAttribute('tabindex'), '0', 'the keyboard can scroll it');
      const headers = await phone.$$eval('#BulkTableHead [role="columnheader"]', (list) => list.map((h) => h.textContent));
      assert.deepEqual(headers, ['列', '輸入', '結果', '原因', '位置', '種類', '性別', '戶籍地']);
      for (let column = 0; column < headers.length; column++) {
        // Scrolled sideways to the header, it and its cells are in sight.
        const shown = await phone.evaluate((c) => {
          const scroll = document.getElementById('BulkTableScroll');
          const header = document.querySelectorAll('#BulkTableHead [role="columnheader"]')[c];
          header.scrollIntoView({ block: 'nearest', inline: 'nearest' });
          const view = scroll.getBoundingClientRect();
          const box = header.getBoundingClientRect();
          const cell = document.querySelector('#BulkTableBody [role="row"]').children[c].getBoundingClientRect();
          const visible = (r) => r.width > 0 && r.left >= Math.max(0, view.left) - 1 &&
            r.right <= Math.min(innerWidth, view.right) + 1;
          return visible(box) && visible(cell);
        }, column);
        assert.equal(shown, true, headers[column]);
      }
    } finally {
      await phone.close();
    }
  });
});

describe('masking a text', () => {
  const text = '客戶 A123456789 來電，另一位 b123456789？訂單 12345。\n第二行 A123456788 與 F912345678';

  test('marks what talvenor-cli scan finds and masks as talvenor-cli scan --mask does', async () => {
    await page.click('#MaskTab');
    for (const validOnly of [false, true]) {
      const all = !validOnly;
      await page.setChecked('#MaskValidOnly', validOnly);
      await page.fill('#MaskInput', text);
      const masked = runCli(['scan', '--mask', ...(validOnly ? ['--valid-only'] : [])], text + '\n').replace(/\n$/, '');
      await page.waitForFunction((m) => document.getElementById('MaskOutput').value === m, masked);
      const finds = runCli(['scan', '--format', 'jsonl', ...(all ? ['--all'] : [])], text + '\n')
        .trim().split('\n').filter(Boolean).map((line) => JSON.parse(line));
      const marks = await page.$$eval('#MaskHighlighted mark', (list) => list.map((mark) =>
        [Number(mark.dataset.line), Number(mark.dataset.column), mark.dataset.id, mark.className]));
      assert.deepEqual(marks, finds.map((f) => [f.line, f.column, f.id, `find ${f.valid ? 'valid' : 'invalid'}`]),
        `all: ${all}`);
      // The details, in Chinese only, say the verdict once.
      const titles = await page.$$eval('#MaskHighlighted mark', (list) => list.map((mark) => mark.title));
      assert.equal(titles.length, finds.length);
      titles.forEach((title, i) => {
        assert.match(title, finds[i].valid ? /^合法，[^，]+，可信度[高中低]$/ : /^不合法，[^，]+，[^，]+，可信度[高中低]$/);
        assert.doesNotMatch(title, /[A-Za-z]/);
      });
      // The text is shown whole, the finds' details apart from it.
      assert.equal(await page.evaluate(() => {
        const view = document.getElementById('MaskHighlighted').cloneNode(true);
        view.querySelectorAll('.visually-hidden').forEach((detail) => detail.remove());
        return view.textContent;
      }), text);
    }
  });
});

describe('a column of 統一編號', () => {
  test('checked by the rule since 2023, with legacy in the download, as the shared cases say', async () => {
    const casesFile = join(dirname(fileURLToPath(import.meta.url)), '../cases/business_numbers.tsv');
    const unescaped = (field) => field.replace(/\\(.)/g, (_, c) => ({ n: '\n', r: '\r', t: '\t' })[c] ?? c);
    // Cases a text field of a CSV holds as it is (no line break, no
    // spaces the page's reading would keep or lose).
    const cases = readFileSync(casesFile, 'utf8').split('\n')
      .filter((line) => line !== '' && !line.startsWith('#'))
      .map((line) => line.split('\t'))
      .map(([input, valid, legacy, reason, position]) => ({ input: unescaped(input), valid, legacy, reason, position }))
      .filter(({ input }) => !/[\r\n"]/.test(input));
    assert.ok(cases.length > 15);
    const path = join(work, 'companies.csv');
    const quote = (field) => (/[,"]/.test(field) ? `"${field.replace(/"/g, '""')}"` : field);
    writeFileSync(path, ['name,vat', ...cases.map(({ input }, i) => `公司${i},${quote(input)}`)].join('\n') + '\n');
    await checkFile(path);
    await page.selectOption('#BulkColumn', '1');
    await page.setChecked('#BulkHeader', true);
    await page.evaluate(() => { document.getElementById('BulkStatus').textContent = ''; });
    await page.selectOption('#BulkType', 'ubn');
    await page.waitForFunction(() => document.getElementById('BulkStatus').textContent.startsWith('已檢查'),
      null, { timeout: 60000 });
    const counts = await shownCounts();
    const valid = cases.filter((c) => c.valid === 'true').length;
    assert.equal(counts.total, cases.length);
    assert.equal(counts.valid, valid);
    assert.equal(counts.invalid, cases.length - valid);
    const { text } = await download('#BulkDownload');
    const records = readCsv(text.replace(/^\ufeff/, ''));
    assert.deepEqual(records[0], ['name', 'vat', 'valid', 'reason', 'position', 'legacy']);
    cases.forEach((c, i) => {
      assert.deepEqual(records[i + 1].slice(1), [c.input, c.valid, c.reason, c.position === '-' ? '' : c.position, c.legacy],
        JSON.stringify(c.input));
    });
    await page.selectOption('#BulkType', 'id');
  });
});

describe('the masking cases every front end runs', () => {
  test('tests/cases/mask.tsv: each text case with the page\'s own keep', async () => {
    const casesFile = join(dirname(fileURLToPath(import.meta.url)), '../cases/mask.tsv');
    const unescaped = (field) => field.replace(/\\(.)/g, (_, c) => ({ n: '\n', r: '\r', t: '\t' })[c] ?? c);
    const cases = readFileSync(casesFile, 'utf8').split('\n')
      .filter((line) => line !== '' && !line.startsWith('#'))
      .map((line) => line.split('\t'))
      // A text box turns CR LF into LF, so cases with a CR are left to the others.
      .filter(([act, keep, , input]) => act === 'text' && keep === '3,3' && !input.includes('\\r'));
    assert.ok(cases.length > 5);
    await page.click('#MaskTab');
    for (const [, , scope, input, expected] of cases) {
      await page.setChecked('#MaskValidOnly', scope === 'valid-only');
      await page.fill('#MaskInput', unescaped(input));
      const want = unescaped(expected);
      await page.waitForFunction((m) => document.getElementById('MaskOutput').value === m, want, { timeout: 5000 })
        .catch(async () => assert.equal(await page.inputValue('#MaskOutput'), want, input));
    }
    await page.setChecked('#MaskValidOnly', false);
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
