// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own thread: the controls, the preview canvas, copying and
// downloading. Every command goes to the worker (worker.js) and comes back as
// texts, dots and bytes to show.
'use strict';

const kTwipsPerPixel = 15;
const kFontFile = 'HZK16.GBK';

const $ = (id) => document.getElementById(id);
const text1 = $('text1');
// The output boxes, which keep their exact texts with CR LF line ends.
const boxes = [$('codes'), $('horizontal'), $('vertical')].map((area) => new TextPanel(area));

// ---- the worker ----------------------------------------------------------

// Made as early as can be by the page's head.
const worker = window.quorvelWorker || new Worker('worker.js');
const pending = new Map();
let nextId = 1;

function call(type, data = {}, transfer = []) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        worker.postMessage({ id, type, ...data }, transfer);
    });
}

worker.onmessage = (event) => {
    const reply = event.data;
    const waiter = pending.get(reply.id);
    pending.delete(reply.id);
    if (reply.failure)
        waiter.reject(new Error(reply.failure));
    else
        waiter.resolve(reply);
};
worker.onerror = (event) => {
    setStatus(`载入失败:${event.message || '工作线程出错'}`, 'error');
};

// A status line says what happened; an error or a warning shows as one, in
// colour and with its sign, so that it is not read as done.
function showStatus(line, text, level = 'ok') {
    line.textContent = text;
    line.dataset.level = level;
}

function setStatus(text, level) {
    showStatus($('status'), text, level);
}

// ---- warnings ------------------------------------------------------------

function showWarning(warning) {
    if (!warning)
        return;
    $('warning-title').textContent = warning.title;
    // The window's texts break lines with CR LF.
    $('warning-text').textContent = warning.text.replace(/\r\n/g, '\n').replace(/^\n/, '');
    const dialog = $('warning');
    if (!dialog.open)
        dialog.showModal();
}

// ---- the preview ---------------------------------------------------------

const canvas = $('preview');
const context = canvas.getContext('2d', { alpha: true });
const hscroll1 = $('hscroll1');

function colourOf(bgr) {
    return `rgb(${bgr & 0xff},${(bgr >> 8) & 0xff},${(bgr >> 16) & 0xff})`;
}

// Each dot is its rectangle in whole pixels with a one-pixel black border;
// later dots are painted over earlier ones, so neighbours share one line.
function paintPreview(preview) {
    const dots = preview.dots;
    context.clearRect(0, 0, canvas.width, canvas.height);
    let colour = -1;
    for (let i = 0; i < dots.length; i += 5) {
        const x = Math.round(dots[i] / kTwipsPerPixel);
        const y = Math.round(dots[i + 1] / kTwipsPerPixel);
        const w = Math.round(dots[i + 2] / kTwipsPerPixel);
        const h = Math.round(dots[i + 3] / kTwipsPerPixel);
        context.fillStyle = '#000';
        context.fillRect(x, y, w, h);
        if (dots[i + 4] !== colour) {
            colour = dots[i + 4];
            context.fillStyle = colourOf(colour);
        }
        context.fillRect(x + 1, y + 1, w - 2, h - 2);
        colour = -1;
    }
    const bar = preview.scroll;
    const shown = dots.length / 5 / 256;
    canvas.setAttribute('aria-label', shown
        ? `字体预览:第 ${Math.max(bar.position, 1)} 到第 ${Math.max(bar.position, 1) + shown - 1} 个字的点阵`
        : '字体预览:点阵图');
    hscroll1.hidden = !bar.visible;
    hscroll1.min = bar.minimum;
    hscroll1.max = Math.max(bar.minimum, bar.maximum);
    hscroll1.value = bar.position;
    hscroll1.setAttribute('aria-valuetext', `第 ${bar.position} 个字起`);
}

hscroll1.addEventListener('input', async () => {
    const reply = await call('scroll', { position: Number(hscroll1.value) });
    paintPreview(reply.preview);
});

// A press on a dot of the preview is taken in the frame's own coordinates
// (the canvas scales with its frame) and compared with the dots, as the
// window does.
canvas.addEventListener('mousedown', async (event) => {
    const box = canvas.getBoundingClientRect();
    const scale = canvas.width / box.width || 1;
    const x = (event.clientX - box.left) * scale * kTwipsPerPixel;
    const y = (event.clientY - box.top) * scale * kTwipsPerPixel;
    const reply = await call('press', { x, y });
    if (reply.preview)
        paintPreview(reply.preview);
});

// The wheel over the preview moves the preview, not the page, while there is
// more to see; a step of the wheel is a character.
let wheelSteps = 0;
canvas.addEventListener('wheel', (event) => {
    if (hscroll1.hidden)
        return;
    event.preventDefault();
    wheelSteps += Math.sign(event.deltaY || event.deltaX);
    const to = Math.min(Number(hscroll1.max), Math.max(Number(hscroll1.min), Number(hscroll1.value) + wheelSteps));
    wheelSteps = 0;
    if (to === Number(hscroll1.value))
        return;
    hscroll1.value = to;
    hscroll1.dispatchEvent(new Event('input'));
}, { passive: false });

// ---- the input box -------------------------------------------------------

// As in the window: the first click into the box after it got the focus
// selects all of it, so that typing replaces the last input; later clicks
// place the caret.
let inputSelected = false;
text1.addEventListener('click', () => {
    if (!inputSelected)
        text1.select();
    inputSelected = true;
});
text1.addEventListener('blur', () => {
    inputSelected = false;
});

// ---- the generate command ------------------------------------------------

// What a command left: the three boxes, the preview, and the input box,
// which it may have emptied or focused.
function applyOutcome(reply, sentInput) {
    for (let i = 0; i < 3; ++i) {
        boxes[i].set(reply.boxes[i].bytes, reply.boxes[i].lineStarts);
    }
    paintPreview(reply.preview);
    // Typing that went on while the worker was busy wins over its answer.
    if (text1.value === sentInput && reply.input !== sentInput)
        text1.value = reply.input;
    if (reply.focusInput)
        text1.focus();
    showWarning(reply.warning);
}

function nextFrame() {
    return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

let running = null;
let queued = false;

// Runs the generate command on the input box's text; a click while one runs
// is answered once that one is done, with the text as it is then.
async function generate(startTime = performance.now()) {
    if (running) {
        queued = true;
        return running;
    }
    clearTimeout(exportTimer);
    running = (async () => {
        const sent = text1.value;
        const reply = await call('generate', { input: sent });
        applyOutcome(reply, sent);
        await nextFrame();
        const ms = performance.now() - startTime;
        setStatus(`已生成,用时 ${ms.toFixed(0)} 毫秒`);
        // For tests and benchmarks: how many commands are done, and the last one's time.
        document.body.dataset.generated = String(Number(document.body.dataset.generated || 0) + 1);
        document.body.dataset.generateMs = ms.toFixed(1);
        scheduleExport();
        return { ms };
    })();
    try {
        return await running;
    } catch (e) {
        // The module failed (it is not expected to): say so rather than stay silent.
        setStatus(`生成失败:${e.message}`, 'error');
        return null;
    } finally {
        running = null;
        if (queued) {
            queued = false;
            generate();
        }
    }
}

$('frame2').addEventListener('submit', (event) => {
    event.preventDefault();
    generate(event.timeStamp);
});

// ---- copying -------------------------------------------------------------

async function copyText(text) {
    if (navigator.clipboard && window.isSecureContext) {
        try {
            await navigator.clipboard.writeText(text);
            return true;
        } catch (e) {
            // fall through to the copy command
        }
    }
    // Without the clipboard interface (a page served over plain HTTP from
    // another host): the copy command, with the text put in by hand so that
    // its line ends stay as they are.
    const put = (event) => {
        event.clipboardData.setData('text/plain', text);
        event.preventDefault();
    };
    document.addEventListener('copy', put, { once: true });
    const done = document.execCommand('copy');
    document.removeEventListener('copy', put);
    return done;
}

for (const button of document.querySelectorAll('button[data-box]')) {
    button.addEventListener('click', async () => {
        const ok = await copyText(boxes[Number(button.dataset.box)].value);
        setStatus(ok ? '已复制到剪贴板' : '无法写入剪贴板', ok ? 'ok' : 'error');
        document.body.dataset.copied = String(Number(document.body.dataset.copied || 0) + 1);
    });
}

// ---- the user's own font -------------------------------------------------

// The file the file box last took: a refused one gives the box back to it.
let acceptedFonts = new DataTransfer();

function keepFontChoice(file) {
    acceptedFonts = new DataTransfer();
    acceptedFonts.items.add(file);
    showFontChoice();
}

function showFontChoice() {
    $('font-file').files = acceptedFonts.files;
    $('font-file-name').textContent = acceptedFonts.files.length
        ? acceptedFonts.files[0].name
        : '未选择文件;也可以把文件拖放到本页';
}

// Takes a font file the user gives (or gave on an earlier visit: kept), and
// keeps it in the browser for the next visit, one for each use. The worker
// reads the file itself, so that a font to draw has the drawing module on its
// way while the file is read.
async function useFontFile(file, { kept = false } = {}) {
    const started = performance.now();
    // An export due with the font in use would only be overtaken.
    if (!kept)
        clearTimeout(exportTimer);
    let reply;
    try {
        reply = await call('font', { name: file.name, file });
    } catch (e) {
        reply = { use: 'none', refusal: `无法使用 ${file.name}:画字的模块载入失败,请检查网络连接后再试` };
    }
    // For benchmarks: the worker's time to take the font (the drawing module's load among it).
    document.body.dataset.fontMs = (performance.now() - started).toFixed(1);
    if (reply.use === 'none') {
        showFontChoice();
        setStatus(reply.refusal, 'error');
        return;
    }
    keepFontChoice(file);
    // Size and face are a drawn font's; an image has its own size.
    if (reply.use !== 'half-width') {
        exportFontDrawn = reply.use === 'drawn';
        for (const id of ['size', 'face'])
            $(id).disabled = !exportFontDrawn;
        updateChoices();
    }
    // One kept font for each use; an image and a drawn font both serve the export.
    const keeping = kept ? null : store.keep(`font:${reply.use === 'drawn' ? 'export' : reply.use}`, file);
    // The boxes show the new font's glyphs at once.
    if (reply.use === 'everything' && text1.value)
        await generate();
    if (reply.use === 'everything') {
        $('font-name').textContent = file.name;
        $('export-font-name').textContent = file.name;
        setStatus(`已载入字库 ${file.name}`);
    } else if (reply.use === 'half-width') {
        $('half-font-name').textContent = file.name;
        setStatus(`${file.name} 用于导出的半角字符`);
    } else if (reply.use === 'drawn') {
        $('export-font-name').textContent = `${file.name}(按字号画出)`;
        setStatus(`${file.name} 用于导出,按所选的字号画出;面板和预览仍用 16×16 的 GBK 字库`);
    } else {
        $('export-font-name').textContent = file.name;
        setStatus(`${file.name} 用于导出;面板和预览仍用 16×16 的 GBK 字库`);
    }
    if (kept) {
        scheduleExport();
        return;
    }
    // A font just given shows in the export at once.
    clearTimeout(exportTimer);
    await runExport();
    // For benchmarks: from the font given to its first export shown.
    document.body.dataset.fontShownMs = (performance.now() - started).toFixed(1);
    await keeping;
}

$('font-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file)
        useFontFile(file);
});
document.addEventListener('dragover', (event) => {
    if (!event.dataTransfer.types.includes('Files'))
        return;
    event.preventDefault();
    document.body.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget)
        document.body.classList.remove('dragging');
});
document.addEventListener('drop', (event) => {
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (!file)
        return;
    event.preventDefault();
    if (isPicture(file))
        usePictureFile(file);
    else
        useFontFile(file);
});

// ---- start-up ------------------------------------------------------------

async function startUp() {
    const text = new URLSearchParams(location.search).get('text');
    if (text !== null)
        text1.value = text;
    const sent = text1.value;
    // What an earlier visit kept is read while the worker starts; the fonts
    // go in after the default one, the window's kind last so that the file
    // box shows it.
    const keptChoices = store.kept('choices');
    const keptFonts = ['half-width', 'export', 'everything'].map((use) => store.kept(`font:${use}`));
    const reply = await call('start', { font: kFontFile, text: text === null ? '' : text });
    fillExportChoices(reply.tables);
    fillPictureChoices(reply.tables);
    restoreChoices(await keptChoices);
    $('version').textContent = reply.tables.version;
    if (reply.loadError) {
        setStatus(`无法载入字库 ${kFontFile}:${reply.loadError}`, 'error');
    } else {
        applyOutcome(reply, sent);
        setStatus(reply.hasFont ? '就绪' : '没有字库:请选择一个字库文件', reply.hasFont ? 'ok' : 'error');
    }
    for (const kept of keptFonts) {
        const file = await kept;
        if (file)
            await useFontFile(file, { kept: true });
    }
    await restorePicture();
    scheduleExport();
    await nextFrame();
    // For benchmarks: the time from the start of the navigation.
    document.body.dataset.readyMs = performance.now().toFixed(1);
    document.body.dataset.ready = '';
}

$('forget').addEventListener('click', async () => {
    await store.forgetAll();
    // The page as on a first visit: the default fonts and choices.
    location.reload();
});

// Once every script of the page has run (export.js comes after this one).
document.addEventListener('DOMContentLoaded', startUp);

if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').catch(() => { });
