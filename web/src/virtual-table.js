// A table of many rows that builds only the rows in sight: a sizer as tall
// as all rows gives the scroll bar, and the visible rows are fetched and
// drawn as the view scrolls.
'use strict';

Talvenor.VirtualTable = class VirtualTable {
  // `fetchRows(start, count)` resolves to { total, rows }; `renderRow(row)`
  // returns the cells' texts and a class for the row.
  constructor({ scroll, sizer, body, rowHeight, fetchRows, renderRow, table }) {
    Object.assign(this, { scroll, sizer, body, rowHeight, fetchRows, renderRow, table });
    this.total = 0;
    this.generation = 0;
    this.pending = false;
    scroll.addEventListener('scroll', () => this.schedule());
    new ResizeObserver(() => this.schedule()).observe(scroll);
  }

  // Starts over with `total` rows, scrolled to the top.
  reset(total) {
    this.total = total;
    this.generation++;
    this.sizer.style.height = `${total * this.rowHeight}px`;
    this.scroll.scrollTop = 0;
    this.table.setAttribute('aria-rowcount', String(total + 1));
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
    const first = Math.floor(this.scroll.scrollTop / this.rowHeight);
    const count = Math.ceil(this.scroll.clientHeight / this.rowHeight) + 2;
    let rows = [];
    try {
      if (this.total > 0) ({ rows } = await this.fetchRows(first, count));
    } catch {
      return;  // the worker was replaced by a newer input's
    }
    if (generation !== this.generation) return;
    this.body.style.transform = `translateY(${first * this.rowHeight}px)`;
    this.body.replaceChildren(...rows.map((row) => {
      const { cells, className } = this.renderRow(row);
      const line = document.createElement('div');
      line.className = `vtable-row ${className}`;
      line.setAttribute('role', 'row');
      line.setAttribute('aria-rowindex', String(row.row + 2));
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
