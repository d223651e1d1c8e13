// Masking a text: the numbers the rules find are marked in the text with
// their verdict and confidence, and the masked text is ready to copy.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const input = $('MaskInput');
  const validOnly = $('MaskValidOnly');
  const view = $('MaskHighlighted');
  const output = $('MaskOutput');
  const status = $('MaskStatus');
  let timer = 0;
  let asked = 0;

  // The text as nodes, each find in a <mark> (text only, never markup).
  function highlight(text, finds) {
    const nodes = [];
    let at = 0;
    for (const find of finds) {
      if (find.offset < at) continue;
      nodes.push(document.createTextNode(text.slice(at, find.offset)));
      const mark = document.createElement('mark');
      mark.className = `find ${find.valid ? 'valid' : 'invalid'}`;
      Object.assign(mark.dataset, { line: find.line, column: find.column, id: find.id });
      mark.textContent = text.slice(find.offset, find.offset + find.length);
      // A valid find's reason says nothing more than its verdict.
      const detail = [find.valid ? '合法' : '不合法',
        ...(find.valid ? [] : [Talvenor.labels.of('reason', find.reason)]),
        Talvenor.labels.of('kind', find.kind) || '不明種類',
        `可信度${Talvenor.labels.of('confidence', find.confidence)}`].join('，');
      mark.title = detail;
      const spoken = document.createElement('span');
      spoken.className = 'visually-hidden';
      spoken.textContent = `（${detail}）`;
      nodes.push(mark, spoken);
      at = find.offset + find.length;
    }
    nodes.push(document.createTextNode(text.slice(at)));
    view.replaceChildren(...nodes);
  }

  async function update() {
    const text = input.value;
    const ask = ++asked;
    // Masking hides near misses too (a mistyped number is still someone's),
    // so they are listed too, unless only valid numbers are asked for.
    const [finds, masked] = await Promise.all([
      Talvenor.rules.call('scan', [text, { all: !validOnly.checked }]),
      Talvenor.rules.call('mask', [text, { validOnly: validOnly.checked }]),
    ]);
    if (ask !== asked) return;  // a newer text is on its way
    highlight(text, finds);
    output.value = masked;
    status.textContent = text ? `找到 ${finds.length} 個號碼。` : '';
  }

  function later() {
    clearTimeout(timer);
    timer = setTimeout(update, 120);
  }

  async function copy() {
    try {
      await navigator.clipboard.writeText(output.value);
    } catch {
      // Where the clipboard API is not offered (a plain http page), the
      // selection is copied instead.
      output.select();
      document.execCommand('copy');
    }
    status.textContent = '已複製遮蔽後的文字。';
  }

  input.addEventListener('input', later);
  validOnly.addEventListener('change', update);
  $('MaskCopy').addEventListener('click', copy);
})();
