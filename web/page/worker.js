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

// The drawing module's name: threaded where the page is cross-origin
// isolated (its threads share the module's memory, which only such a page
// may), on this thread alone otherwise.
const kThreadedDrawing = 'quorvel-draw-mt';
const kDrawing = 'quorvel-draw';

// The drawing module's code, compiled as it streams in; fetched as soon as a
// font to draw is given, while the font's file is still being read.
let drawingCode = null;

function drawingModuleName() {
    return self.crossOriginIsolated && typeof SharedArrayBuffer === 'function' ? kThreadedDrawing : kDrawing;
}

function drawingModuleCode(name) {
    if (!drawingCode || drawingCode.name !== name) {
        const wasm = `${name}.wasm`;
        const code = WebAssembly.compileStreaming(fetch(wasm))
            // A server that does not say application/wasm: compiled from its bytes.
            .catch(() => fetchBytes(wasm).then((bytes) => WebAssembly.compile(bytes)));
        drawingCode = { name, code };
    }
    return drawingCode.code;
}

// The threaded module is ready once its threads' workers are: one whose
// workers never load (their script refused, no worker to be had) is given up
// on this long after its code is compiled.
const kThreadsStartMs = 5000;

async function startDrawingSession(name) {
    const code = drawingModuleCode(name);
    importScripts(`${name}.js`);
    const module = await new Promise((resolve, reject) => {
        QuorvelDrawModule({
            // The threads' workers load the module's script by this name.
            mainScriptUrlOrBlob: `${name}.js`,
            instantiateWasm(imports, receive) {
                code.then((c) => WebAssembly.instantiate(c, imports).then((instance) => receive(instance, c)))
                    .catch(reject);
                return {};
            },
        }).then(resolve, reject);
        if (name === kThreadedDrawing)
            code.then(() => setTimeout(() => reject(new Error('no threads')), kThreadsStartMs), () => { });
    });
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
}

// The threaded module that cannot be started gives way to the one-thread
// one, which draws the same glyphs.
function startAnyDrawingSession() {
    const name = drawingModuleName();
    const started = startDrawingSession(name);
    return name === kDrawing ? started : started.catch(() => startDrawingSession(kDrawing));
}

function drawingSession() {
    if (!drawing) {
        drawing = startAnyDrawingSession();
        // A module that could not be had is fetched again the next time.
        drawing.catch(() => {
            drawing = null;
            drawingCode = null;
        });
    }
    return drawing;
}

// A drawn font's bytes go to the drawing module's file system as they are,
// neither copied into the module's memory nor through a string.
function putDrawnFont(s, name, bytes) {
    const path = s.filePath(name);
    if (path)
        drawingModule.FS.writeFile(path, bytes, { canOwn: true });
    return path;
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
    // module (which has the picture decoder), loaded for it; a file that does
    // not begin as a picture is refused by the main module without it.
    async picture({ choices, bytes }) {
        const module = await ready;
        const refused = module.refusePicture(choices, bytes.subarray(0, module.pictureStartBytes));
        const r = refused || (await drawingSession(), drawingModule.runPicture(choices, bytes));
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
    // The user's own font file, read here and never sent anywhere. One whose
    // first bytes are a font to draw goes to the drawing module alone, fetched
    // while the file is read; any other file is the main module's to take or
    // refuse, and a refused one never loads the drawing module.
    async font({ name, file }) {
        const module = await ready;
        const start = new Uint8Array(await file.slice(0, module.fontStartBytes).arrayBuffer());
        if (!module.canDraw() && module.startsAsAFont(start)) {
            const draw = drawingSession();
            const bytes = new Uint8Array(await file.arrayBuffer());
            const s = await draw;
            const path = putDrawnFont(s, name, bytes);
            const use = path ? s.switchFont(path) : 'none';
            if (use !== 'none' && use !== 'half-width')
                drawnInUse = use === 'drawn';
            return { use, refusal: path ? s.refusal() : `无法存放 ${name}`, hasFont: session.hasFont() };
        }
        // A file no font image is as long as is refused unread.
        const unread = module.Session.lengthRefusal(name, file.size);
        if (unread)
            return { use: 'none', refusal: unread };
        const data = new Uint8Array(await file.arrayBuffer());
        const path = session.putFile(name, data);
        if (!path)
            return { use: 'none', refusal: `无法存放 ${name}` };
        const use = session.switchFont(path);
        if (use !== 'none') {
            givenFonts.push({ name, bytes: data });
            if (use !== 'half-width')
                drawnInUse = false;
            if (drawing) {
                const draw = await drawing.catch(() => null);
                draw?.switchFont(draw.putFile(name, data));
            }
        }
        return { use, refusal: session.refusal(), hasFont: session.hasFont() };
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
