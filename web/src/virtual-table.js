// A table of many rows that builds only the rows in sight: a sizer as tall
// as all rows gives the scroll bar, and the visible rows are fetched and
// drawn as the view scrolls. A browser stops an element's height at some
// millions of pixels (Chromium at 33,554,432), so past MaxSizerHeight the
// scroll bar's range stands for the rows in proportion. Where a pixel
// stands for more than a row, the arrow and page keys and scrollToRow still
// reach every row: the row they went to is kept for as long as the view
// stays at the scroll position they set.
'use strict';

Talvenor.VirtualTable = class VirtualTable {
  // Under 2^23 pixels, past which Chromium's scroll positions step by two
  // pixels; 285,714 rows of 28 pixels are drawn as they are, and past
  // that a pixel of scrolling is less than a row up to 8 million rows.
  static MaxSizerHeight = 8000000;

  // `fetchRows(start, count)` resolves to { total, rows }; `renderRow(row)`
  // returns the cells' texts and a class for the row. `head` is the header
  // row's group, which stays in sight above the rows in `scroll`.
  constructor({ scroll, sizer, body, head, rowHeight, fetchRows, renderRow, table }) {
    Object.assign(this, { scroll, sizer, body, head, rowHeight, fetchRows, renderRow, table });
    this.total = 0;
    this.generation = 0;
    this.pending = false;
    this.pinned = null;  // { row, scrollTop } set by a key or scrollToRow
    scroll.addEventListener('scroll', () => this.schedule());
    scroll.addEventListener('keydown', (event) => this.key(event));
    new ResizeObserver(() => this.schedule()).observe(scroll);
  }

  // Starts over with `total` rows, scrolled to the top.
  reset(total) {
    this.total = total;
    this.pinned = null;
    this.generation++;
    this.sizer.style.height = `${Math.min(total * this.rowHeight, VirtualTable.MaxSizerHeight)}px`;
    this.scroll.scrollTop = 0;
    this.table.setAttribute('aria-rowcount', String(total + 1));
    this.schedule();
  }

  // The rows' room: the view less the header row.
  visibleRows() {
    return Math.max(1, Math.floor((this.scroll.clientHeight - this.head.offsetHeight) / this.rowHeight));
  }

  // The scroll range, and the range of first rows it stands for.
  ranges() {
    const scrollRange = Math.max(0, this.scroll.scrollHeight - this.scroll.clientHeight);
    const rowRange = Math.max(0, this.total - this.visibleRows());
    return { scrollRange, rowRange };
  }

  scaled() {
    return this.total * this.rowHeight > VirtualTable.MaxSizerHeight;
  }

  // The first row in sight, and how far above the view's top it starts.
  firstRow() {
    const top = this.scroll.scrollTop;
    if (!this.scaled()) return { first: Math.floor(top / this.rowHeight), offset: top % this.rowHeight };
    const { scrollRange, rowRange } = this.ranges();
    if (this.pinned && this.pinned.scrollTop === top) return { first: this.pinned.row, offset: 0 };
    this.pinned = null;
    const first = scrollRange === 0 ? 0 : Math.round(top / scrollRange * rowRange);
    return { first: Math.min(first, rowRange), offset: 0 };
  }

  // Up and down by a row or a page, one row at a time however many rows a
  // pixel stands for.
  key(event) {
    if (!this.scaled() || event.altKey || event.ctrlKey || event.metaKey) return;
    const page = this.visibleRows();
    const step = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page }[event.key];
    if (step === undefined) return;
    event.preventDefault();
    this.scrollToRow(this.firstRow().first + step);
  }

  // Scrolls so that row `index` (from 0) is the first in sight, or as near
  // the top as the end allows.
  scrollToRow(index) {
    const row = Math.max(0, Math.min(index, this.total - 1));
    if (this.scaled()) {
      const { scrollRange, rowRange } = this.ranges();
      const first = Math.min(row, rowRange);
      this.scroll.scrollTop = rowRange === 0 ? 0 : Math.round(first / rowRange * scrollRange);
      this.pinned = { row: first, scrollTop: this.scroll.scrollTop };
    } else {
      this.scroll.scrollTop = row * this.rowHeight;
    }
    this.schedule();
  }

  schedule() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.draw();
    });
  }

  async draw() {
    const generation = this.generation;
    const { first, offset } = this.firstRow();
    const count = this.visibleRows() + 2;
    let rows = [];
    try {
      if (this.total > 0) ({ rows } = await this.fetchRows(first, count));
    } catch {
      return;  // the worker was replaced by a newer input's
    }
    if (generation !== this.generation) return;
    // The rows start under the header, where the view's top is now.
    const top = this.scroll.scrollTop - offset + this.head.offsetHeight;
    this.body.style.transform = `translateY(${top}px)`;
    // No taller than the view: rows drawn past the end would lengthen it.
    this.body.style.height = `${Math.max(0, this.scroll.clientHeight - this.head.offsetHeight + offset)}px`;
    this.body.replaceChildren(...rows.map((row) => {
      const { cells, className } = this.renderRow(row);
      const line = document.createElement('div');
      line.className = `vtable-row ${className}`;
      line.setAttribute('role', 'row');
      line.setAttribute('aria-rowindex', String(row.row + 2));
      line.dataset.row = String(row.row);
      for (const text of cells) {
        const cell = document.createElement('span');
        cell.setAttribute('role', 'cell');
        cell.textContent = text;
        line.append(cell);
      }
      return line;
    }));
  }
};
