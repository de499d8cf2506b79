// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only output box that shows text of any length at once. A browser
// lays out a text area's whole text whenever it is set, at roughly a second
// per few million characters, so a long text is not put in whole: the text
// area shows the lines and columns in view, and a scroller around it, as
// large as the whole text would be, gives the scroll bars and the position.
// The exact text (CR LF line ends, which a text area would turn into LF) is
// kept for copying; a long one is kept as its UTF-16 units and made into a
// string only when it is asked for.
'use strict';

// Longest text set whole: its layout stays well under a frame's time.
const kWholeLimit = 65536;

// Where each line of UTF-16 text starts (after each LF), or null for a text
// short enough to be shown whole.
function lineStartsOf(units) {
    if (units.length <= kWholeLimit)
        return null;
    const starts = [0];
    if (typeof units === 'string') {
        for (let at = units.indexOf('\n'); at !== -1; at = units.indexOf('\n', at + 1))
            starts.push(at + 1);
    } else {
        for (let i = 0; i < units.length; ++i) {
            if (units[i] === 10)
                starts.push(i + 1);
        }
    }
    return Uint32Array.from(starts);
}

// UTF-16 units as a string, in pieces small enough for an argument list.
function stringOf(units, start = 0, end = units.length) {
    if (typeof units === 'string')
        return units.slice(start, end);
    const parts = [];
    for (let at = start; at < end; at += 8192)
        parts.push(String.fromCharCode.apply(null, units.subarray(at, Math.min(at + 8192, end))));
    return parts.join('');
}

class TextPanel {
    constructor(area) {
        this.area = area;
        this.units = '';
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
            this.text = stringOf(this.units);
        return this.text;
    }

    // Takes a string, or UTF-16 units with their line starts (lineStartsOf).
    set(units, lineStarts = lineStartsOf(units)) {
        this.units = units;
        this.text = typeof units === 'string' ? units : null;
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
            const end = i + 1 < lineStarts.length ? lineStarts[i + 1] : units.length;
            columns = Math.max(columns, end - lineStarts[i]);
        }
        this.lineStarts = lineStarts;
        if (!this.scroller.classList.contains('windowed'))
            this.scroller.style.height = `${this.area.offsetHeight}px`;
        this.scroller.classList.add('windowed');
        this.area.setAttribute('wrap', 'off');
        this.measure();
        this.spacer.style.height = `${lineStarts.length * this.lineHeight + this.padding}px`;
        this.spacer.style.width = `${columns * 2 * this.columnWidth + this.padding}px`;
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

    unit(i) {
        return typeof this.units === 'string' ? this.units.charCodeAt(i) : this.units[i];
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
            const end = i + 1 < starts.length ? starts[i + 1] - 1 : this.units.length;
            lines.push(this.columns(starts[i], end, column, width));
        }
        this.area.value = lines.join('\n');
        this.area.setAttribute('aria-label', `第 ${first + 1} 行起,共 ${starts.length} 行`);
    }

    // The part of the line [start, end) from column `column` on, `width`
    // columns wide; a full-width character takes two columns.
    columns(start, end, column, width) {
        let at = start;
        let col = 0;
        while (at < end && col < column)
            col += TextPanel.cells(this.unit(at++));
        let stop = at;
        let w = 0;
        while (stop < end && w < width)
            w += TextPanel.cells(this.unit(stop++));
        if (stop > at && this.unit(stop - 1) === 13)
            --stop;
        return stringOf(this.units, at, stop);
    }

    static cells(unit) {
        return unit >= 0x1100 && !(unit >= 0xff61 && unit <= 0xffdc) ? 2 : 1;
    }
}
