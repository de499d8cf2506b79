// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only output box that shows text of any length at once. A browser
// lays out a text area's whole text whenever it is set, at roughly a second
// per few million characters, so a long text is not put in whole: the text
// area shows the lines and columns in view, and a scroller around it, as
// large as the whole text would be, gives the scroll bars and the position.
// The exact text (CR LF line ends, which a text area would turn into LF) is
// kept for copying; a long one is kept as its UTF-8 bytes, and only the
// lines in view are decoded until the whole text is asked for.
'use strict';

// Longest text set whole: its layout stays well under a frame's time.
const kWholeLimit = 65536;
const kUtf8 = new TextDecoder('utf-8');

// Where each line starts (after each LF) in a string or in UTF-8 bytes, or
// null for a text short enough to be shown whole.
function lineStartsOf(text) {
    if (text.length <= kWholeLimit)
        return null;
    const starts = [0];
    const lf = typeof text === 'string' ? '\n' : 10;
    for (let at = text.indexOf(lf); at !== -1; at = text.indexOf(lf, at + 1))
        starts.push(at + 1);
    return Uint32Array.from(starts);
}

// Columns a character takes in the boxes' fixed-pitch font: two for the wide ones.
function cellsOf(codePoint) {
    return codePoint >= 0x1100 && !(codePoint >= 0xff61 && codePoint <= 0xffdc) ? 2 : 1;
}

class TextPanel {
    constructor(area) {
        this.area = area;
        this.data = '';
        this.text = '';
        this.lineStarts = null;
        this.wrap = area.getAttribute('wrap') || 'soft';
        this.scroller = document.createElement('div');
        this.scroller.className = 'text-scroller';
        this.spacer = document.createElement('div');
        this.spacer.className = 'text-spacer';
        area.replaceWith(this.scroller);
        this.scroller.append(area, this.spacer);
        this.scroller.addEventListener('scroll', () => this.paint(), { passive: true });
        new ResizeObserver(() => this.paint()).observe(this.scroller);
    }

    // The box's exact text.
    get value() {
        if (this.text === null)
            this.text = kUtf8.decode(this.data);
        return this.text;
    }

    // Takes a string or UTF-8 bytes, with their line starts (lineStartsOf).
    set(data, lineStarts = lineStartsOf(data)) {
        this.data = data;
        this.text = typeof data === 'string' ? data : null;
        if (!lineStarts) {
            this.lineStarts = null;
            this.scroller.classList.remove('windowed');
            this.scroller.style.height = '';
            this.area.setAttribute('wrap', this.wrap);
            this.area.removeAttribute('aria-label');
            this.area.value = this.value;
            return;
        }
        let columns = 0;
        for (let i = 0; i < lineStarts.length; ++i) {
            const end = i + 1 < lineStarts.length ? lineStarts[i + 1] : data.length;
            columns = Math.max(columns, end - lineStarts[i]);
        }
        this.lineStarts = lineStarts;
        if (!this.scroller.classList.contains('windowed'))
            this.scroller.style.height = `${this.area.offsetHeight}px`;
        this.scroller.classList.add('windowed');
        this.area.setAttribute('wrap', 'off');
        this.measure();
        // A line's length in units bounds its columns (a wide character takes
        // two columns and, in UTF-8, three bytes).
        const wide = typeof data === 'string' ? 2 : 1;
        this.spacer.style.height = `${lineStarts.length * this.lineHeight + this.padding}px`;
        this.spacer.style.width = `${columns * wide * this.columnWidth + this.padding}px`;
        this.scroller.scrollTop = 0;
        this.scroller.scrollLeft = 0;
        this.paint();
    }

    measure() {
        if (this.lineHeight)
            return;
        const style = getComputedStyle(this.area);
        this.lineHeight = parseFloat(style.lineHeight);
        this.padding = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom) + 4;
        const probe = document.createElement('span');
        probe.style.font = style.font;
        probe.style.position = 'absolute';
        probe.style.visibility = 'hidden';
        probe.textContent = '0'.repeat(100);
        document.body.append(probe);
        this.columnWidth = probe.getBoundingClientRect().width / 100;
        probe.remove();
    }

    // The lines and columns in view, as a text area shows them.
    paint() {
        if (!this.lineStarts)
            return;
        const s = this.scroller;
        const starts = this.lineStarts;
        const first = Math.min(Math.floor(s.scrollTop / this.lineHeight), starts.length - 1);
        const rows = Math.ceil(s.clientHeight / this.lineHeight) + 1;
        const column = Math.floor(s.scrollLeft / this.columnWidth);
        const width = Math.ceil(s.clientWidth / this.columnWidth) + 2;
        const lines = [];
        for (let i = first; i < Math.min(first + rows, starts.length); ++i) {
            const end = i + 1 < starts.length ? starts[i + 1] - 1 : this.data.length;
            lines.push(this.columns(starts[i], end, column, width));
        }
        this.area.value = lines.join('\n');
        this.area.setAttribute('aria-label', `第 ${first + 1} 行起,共 ${starts.length} 行`);
    }

    // The part of the line [start, end) from column `column` on, `width` columns wide.
    columns(start, end, column, width) {
        let at = start;
        let col = 0;
        while (at < end && col < column) {
            const [cells, units] = this.character(at);
            col += cells;
            at += units;
        }
        let stop = at;
        let w = 0;
        while (stop < end && w < width) {
            const [cells, units] = this.character(stop);
            w += cells;
            stop += units;
        }
        stop = Math.min(stop, end);
        const piece = typeof this.data === 'string' ? this.data.slice(at, stop) : kUtf8.decode(this.data.subarray(at, stop));
        return piece.replace(/\r$/, '');
    }

    // The columns and the units (UTF-16 units or bytes) of the character at `at`.
    character(at) {
        const d = this.data;
        if (typeof d === 'string') {
            const c = d.charCodeAt(at);
            return [cellsOf(c), 1];
        }
        const b = d[at];
        if (b < 0x80)
            return [1, 1];
        if (b < 0xe0)
            return [1, 2];
        if (b < 0xf0)
            return [cellsOf(((b & 0x0f) << 12) | ((d[at + 1] & 0x3f) << 6) | (d[at + 2] & 0x3f)), 3];
        return [2, 4];
    }
}
