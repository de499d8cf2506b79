// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only output box that shows text of any length at once. A browser
// lays out a text area's whole text whenever it is set, at roughly a second
// per few million characters, so a long text is not put in whole: the text
// area shows the lines and columns in view, and a scroller around it, as
// large as the whole text would be, gives the scroll bars and the position.
// The exact text (CR LF line ends, which a text area would turn into LF) is
// kept for copying.
'use strict';

class TextPanel {
    // Longest text set whole: its layout stays well under a frame's time.
    static kWholeLimit = 65536;

    constructor(area) {
        this.area = area;
        this.text = '';
        this.lineStarts = null;
        this.columns = 0;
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
        return this.text;
    }

    set(text) {
        this.text = text;
        if (text.length <= TextPanel.kWholeLimit) {
            this.lineStarts = null;
            this.scroller.classList.remove('windowed');
            this.scroller.style.height = '';
            this.area.setAttribute('wrap', this.wrap);
            this.area.value = text;
            return;
        }
        const starts = [0];
        let columns = 0;
        for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) {
            columns = Math.max(columns, at - starts[starts.length - 1]);
            starts.push(at + 1);
        }
        columns = Math.max(columns, text.length - starts[starts.length - 1]);
        this.lineStarts = starts;
        this.columns = columns;
        if (!this.scroller.classList.contains('windowed'))
            this.scroller.style.height = `${this.area.offsetHeight}px`;
        this.scroller.classList.add('windowed');
        this.area.setAttribute('wrap', 'off');
        this.measure();
        this.spacer.style.height = `${starts.length * this.lineHeight + this.padding}px`;
        this.spacer.style.width = `${columns * this.columnWidth + this.padding}px`;
        this.scroller.scrollTop = 0;
        this.scroller.scrollLeft = 0;
        this.paint();
    }

    measure() {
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
            const end = i + 1 < starts.length ? starts[i + 1] - 1 : this.text.length;
            lines.push(TextPanel.columns(this.text, starts[i], end, column, width));
        }
        this.area.value = lines.join('\n');
        this.area.setAttribute('aria-label', `第 ${first + 1} 行起,共 ${starts.length} 行`);
    }

    // The part of text[start, end) from column `column` on, `width` columns
    // wide; a full-width character takes two columns.
    static columns(text, start, end, column, width) {
        let at = start;
        let col = 0;
        while (at < end && col < column)
            col += TextPanel.cells(text.charCodeAt(at++));
        let stop = at;
        let w = 0;
        while (stop < end && w < width)
            w += TextPanel.cells(text.charCodeAt(stop++));
        return text.slice(at, stop).replace(/\r$/, '');
    }

    static cells(unit) {
        return unit >= 0x1100 && !(unit >= 0xff61 && unit <= 0xffdc) ? 2 : 1;
    }
}
