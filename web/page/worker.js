// SPDX-License-Identifier: GPL-3.0-or-later
// The page's work runs here, off the page's own thread: the module, its font
// and every generate command, so that typing is never held up.
'use strict';

// The default fonts are fetched while the module loads and compiles.
const kFontFile = 'HZK16.GBK';
const prefetched = new Map([kFontFile, 'ASC16'].map((name) => {
    const bytes = fetchBytes(name);
    bytes.catch(() => { });
    return [name, bytes];
}));

importScripts('quorvel.js', 'textpanel.js');

let session = null;
let tables = null;
const ready = QuorvelModule().then((module) => {
    session = new module.Session();
    tables = { formats: module.formats(), options: module.options(), version: module.version() };
    return module;
});

// The drawing module (FreeType): loaded, once, only when a font must be
// drawn. It has a session of its own, given the same fonts as the main one,
// and runs the export while a drawn font is the export's font.
let drawing = null;
let drawingModule = null;
let drawnInUse = false;
const givenFonts = [];

function drawingSession() {
    drawing = drawing || (async () => {
        importScripts('quorvel-draw.js');
        const module = await QuorvelDrawModule();
        drawingModule = module;
        const s = new module.Session();
        const path = s.putFile(kFontFile, await fontBytes(kFontFile));
        try {
            s.putFile('ASC16', await fontBytes('ASC16'));
        } catch (e) {
            // none, as in the main session
        }
        s.start(path, '');
        for (const f of givenFonts)
            s.switchFont(s.putFile(f.name, f.bytes));
        return s;
    })();
    return drawing;
}

// The preview's shown dots and its scroll bar, copied out of the module.
function preview() {
    const dots = session.dotsView().slice();
    return { dots, scroll: session.scrollState() };
}

// Each box's UTF-8 bytes, copied out of the module's memory, with the line
// starts a long one is shown by: no string is made of a long text here.
function boxes() {
    return [0, 1, 2].map((i) => {
        const bytes = session.boxView(i).slice();
        return { bytes, lineStarts: lineStartsOf(bytes) };
    });
}

// What a command left for the page: the boxes, the preview, the input box.
function outcome() {
    return {
        boxes: boxes(),
        preview: preview(),
        input: session.input(),
        focusInput: session.inputFocused(),
        warning: session.takeWarning(),
        hasFont: session.hasFont(),
    };
}

async function fetchBytes(url) {
    let response;
    try {
        response = await fetch(url);
    } catch (e) {
        throw new Error('无法下载,请检查网络连接');
    }
    if (!response.ok)
        throw new Error(`服务器回答 ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
}

function fontBytes(name) {
    return prefetched.get(name) || fetchBytes(name);
}

const handlers = {
    // Start-up: the default font and the text from the address.
    async start({ font, text }) {
        await ready;
        let path = '';
        try {
            path = session.putFile(font, await fontBytes(font));
        } catch (e) {
            return { ...outcome(), tables, loadError: String(e.message || e) };
        }
        // The half-width font, where the build made one, for the export's --half-width.
        try {
            session.putFile('ASC16', await fontBytes('ASC16'));
        } catch (e) {
            // none: --half-width then reports the missing font as quorvel-cli does
        }
        session.start(path, text || '');
        return { ...outcome(), tables };
    },
    async generate({ input }) {
        await ready;
        session.generate(input);
        return outcome();
    },
    async scroll({ position }) {
        await ready;
        session.scrollTo(position);
        return { preview: preview() };
    },
    async press({ x, y }) {
        await ready;
        const painted = session.press(x, y);
        return painted ? { preview: preview() } : {};
    },
    // The export by the one job, as the export dialog runs it.
    async export({ choices, input }) {
        await ready;
        const r = (drawnInUse ? await drawingSession() : session).runExport(choices, input);
        const bytes = r.bytes.slice();
        // GBK output is decoded here, off the page's thread; the output box
        // takes UTF-8 as bytes and decodes only what it shows.
        const binary = tables.formats.find((f) => f.name === choices.format)?.binary;
        const text = binary || choices.encoding !== 'gbk' ? null : new TextDecoder('gbk').decode(bytes);
        return { bytes, text, ok: r.ok, status: r.status, level: r.level, args: r.args, fileName: r.fileName };
    },
    // A picture the page has read, by the one picture job, in the drawing
    // module (which has the picture decoder), loaded for it.
    async picture({ choices, bytes }) {
        await drawingSession();
        const r = drawingModule.runPicture(choices, bytes);
        return {
            bytes: r.bytes.slice(), dots: r.dots.slice(), width: r.width, height: r.height, ok: r.ok,
            status: r.status, level: r.level, args: r.args, fileName: r.fileName,
        };
    },
    // A binary export's bytes as C text, for the clipboard.
    async cText({ bytes }) {
        const module = await ready;
        return { text: module.bytesAsCText(bytes) };
    },
    // The user's own font file, read in the page and never sent anywhere. A
    // file the main module cannot use may be a font to draw: the drawing
    // module, loaded for it, decides.
    async font({ name, bytes }) {
        const module = await ready;
        const data = new Uint8Array(bytes);
        const path = session.putFile(name, data);
        if (!path)
            return { use: 'none', refusal: `无法存放 ${name}` };
        let use = session.switchFont(path);
        let refusal = session.refusal();
        if (use === 'none' && !module.canDraw()) {
            const draw = await drawingSession();
            use = draw.switchFont(draw.putFile(name, data));
            refusal = draw.refusal();
        } else if (use !== 'none' && drawing) {
            const draw = await drawing;
            draw.switchFont(draw.putFile(name, data));
        }
        if (use !== 'none') {
            givenFonts.push({ name, bytes: data });
            if (use !== 'half-width')
                drawnInUse = use === 'drawn';
        }
        return { use, refusal, hasFont: session.hasFont() };
    },
};

// One command at a time, in the order sent: a handler that waits (for the
// module, for a fetch) must not let a later command overtake it.
let queue = Promise.resolve();
self.onmessage = (event) => {
    queue = queue.then(() => handle(event));
};

async function handle(event) {
    const { id, type } = event.data;
    let reply;
    try {
        reply = await handlers[type](event.data);
    } catch (e) {
        reply = { failure: String((e && e.message) || e) };
    }
    const transfer = reply.preview ? [reply.preview.dots.buffer] : [];
    for (const box of reply.boxes || []) {
        transfer.push(box.bytes.buffer);
        if (box.lineStarts)
            transfer.push(box.lineStarts.buffer);
    }
    if (reply.bytes)
        transfer.push(reply.bytes.buffer);
    self.postMessage({ id, type, ...reply }, transfer);
}
