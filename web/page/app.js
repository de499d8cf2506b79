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

const worker = new Worker('worker.js');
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
    setStatus(`载入失败:${event.message || '工作线程出错'}`);
};

function setStatus(text) {
    $('status').textContent = text;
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

// A press on the bare surface of any panel is taken in that panel's own
// coordinates and compared with the preview's dots, as the window does.
for (const frame of document.querySelectorAll('.frame[id^="frame3-"]')) {
    frame.addEventListener('mousedown', async (event) => {
        if (event.target !== frame && event.target !== canvas)
            return;
        const box = frame.getBoundingClientRect();
        const scale = frame.offsetWidth / box.width || 1;
        const x = (event.clientX - box.left) * scale * kTwipsPerPixel;
        const y = (event.clientY - box.top) * scale * kTwipsPerPixel;
        const reply = await call('press', { x, y });
        if (reply.preview)
            paintPreview(reply.preview);
    });
}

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
        setStatus(ok ? '已复制到剪贴板' : '无法写入剪贴板');
        document.body.dataset.copied = String(Number(document.body.dataset.copied || 0) + 1);
    });
}

// ---- the user's own font -------------------------------------------------

async function useFontFile(file) {
    const bytes = await file.arrayBuffer();
    const reply = await call('font', { name: file.name, bytes }, [bytes]);
    showWarning(reply.warning);
    if (reply.use === 'none')
        return;
    // The boxes show the new font's glyphs at once.
    if (reply.use === 'everything' && text1.value)
        await generate();
    if (reply.use === 'everything') {
        $('font-name').textContent = file.name;
        $('export-font-name').textContent = file.name;
        setStatus(`已载入字库 ${file.name}`);
    } else {
        $('export-font-name').textContent = file.name;
        setStatus(`${file.name} 用于导出;面板和预览仍用 16×16 的 GBK 字库`);
    }
    scheduleExport();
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
    useFontFile(file);
});

// ---- export --------------------------------------------------------------

// Names of the formats and targets as the page shows them; the formats, their
// suffixes and which choices each takes come from the module's format table.
const kFormatLabels = {
    panels: '三个面板的文字',
    c: 'C 源文件',
    h: 'C 头文件',
    bin: '二进制字模',
    asm: '8051 汇编',
    text: '点阵文字图',
};
const kTargetLabels = { generic: '通用', keil: 'Keil', sdcc: 'SDCC', avr: 'AVR (PROGMEM)' };
const kHexLimit = 65536;
// Check boxes and the command line's options they stand for.
const kFlagChoices = [['half-width', '--half-width'], ['unique', '--unique'], ['sorted', '--sort'], ['strict', '--strict']];
const kExportDelayMs = 200;

const exportForm = $('export-form');
const exportOutput = new TextPanel($('export-output'));
let formats = [];
let exported = null;
let exportTimer = 0;

function formatRow() {
    return formats.find((f) => f.name === $('format').value) || formats[0];
}

function fillExportChoices(tables) {
    formats = tables.formats;
    $('format').replaceChildren(...formats.map((f) =>
        new Option(`${kFormatLabels[f.name] || f.name} (${f.suffix})`, f.name)));
    // The page offers what the command line takes.
    for (const [id, option] of kFlagChoices) {
        const known = tables.usage.includes(option);
        $(id).disabled = !known;
        $(id).closest('label').hidden = !known;
    }
    updateChoices();
}

// Only the choices the format takes are offered; the target list is the format's.
function updateChoices() {
    const f = formatRow();
    if (!f)
        return;
    const target = $('target');
    const chosen = target.value;
    target.replaceChildren(...f.targets.map((t, i) =>
        new Option(`${kTargetLabels[t] || t}${i === 0 ? ' (默认)' : ''}`, t)));
    if (f.targets.includes(chosen))
        target.value = chosen;
    $('target').disabled = f.targets.length === 0;
    for (const id of ['scan', 'bit-order'])
        $(id).disabled = !f.usesLayout;
    $('invert').disabled = !f.usesInvert;
    $('name').disabled = !f.usesName;
    $('panel').disabled = !f.usesPanel;
    $('encoding').disabled = f.binary;
}

// The command line's arguments for the choices; defaults are left out.
function exportArguments() {
    const f = formatRow();
    const args = [];
    const add = (...words) => args.push(...words);
    if (f.name !== 'panels')
        add('--format', f.name);
    if (f.usesPanel && $('panel').value)
        add('--panel', $('panel').value);
    if (!f.binary && $('encoding').value !== 'utf-8')
        add('--encoding', $('encoding').value);
    if (f.usesLayout && $('scan').value !== 'rows')
        add('--scan', $('scan').value);
    if (f.usesLayout && $('bit-order').value)
        add('--bit-order', $('bit-order').value);
    if (f.usesInvert && $('invert').checked)
        add('--invert');
    if (f.targets.length && $('target').value && $('target').value !== f.targets[0])
        add('--target', $('target').value);
    if (f.usesName && $('name').value !== 'hz')
        add('--name', $('name').value);
    for (const [id, option] of kFlagChoices) {
        if ($(id).checked && !$(id).disabled)
            add(option);
    }
    return args;
}

function quoted(word) {
    return /^[\w.,:=/+-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}

function hexDump(bytes) {
    const lines = [];
    const n = Math.min(bytes.length, kHexLimit);
    for (let at = 0; at < n; at += 16) {
        const row = Array.from(bytes.subarray(at, Math.min(at + 16, n)), (b) => b.toString(16).padStart(2, '0'));
        lines.push(`${at.toString(16).padStart(8, '0')}  ${row.join(' ')}`);
    }
    if (bytes.length > n)
        lines.push(`… 共 ${bytes.length} 字节,下载可得全部`);
    return lines.join('\n');
}

// The export of the input as it stands, shown as it is made.
async function runExport() {
    if (!formats.length)
        return null;
    const f = formatRow();
    const args = exportArguments();
    const input = text1.value;
    $('command-line').textContent = ['quorvel-cli', ...args.map(quoted)].join(' ') + ' < 输入';
    const encoding = $('encoding').value === 'gbk' ? 'gbk' : 'utf-8';
    const reply = await call('export', { args, input, binary: f.binary, encoding });
    exported = { bytes: reply.bytes, format: f, name: $('name').value || 'hz', ok: reply.status === 0 };
    exportOutput.set(f.binary ? hexDump(reply.bytes) : (reply.text ?? reply.bytes));
    $('export-status').textContent = reply.status === 0
        ? `${reply.bytes.length} 字节${reply.err ? ';' + reply.err.trim() : ''}`
        : `出错:${reply.err.trim()}`;
    $('download').disabled = reply.status !== 0;
    document.body.dataset.exported = String(Number(document.body.dataset.exported || 0) + 1);
    return exported;
}

// The live output follows a moment after the last change, so that a run of
// generate commands or of changed choices does not queue an export each.
function scheduleExport() {
    clearTimeout(exportTimer);
    exportTimer = setTimeout(runExport, kExportDelayMs);
}

exportForm.addEventListener('change', (event) => {
    if (event.target.id === 'format')
        updateChoices();
    scheduleExport();
});
$('name').addEventListener('input', scheduleExport);
// The live output and the download follow the input box as it is typed.
text1.addEventListener('input', scheduleExport);
exportForm.addEventListener('submit', (event) => event.preventDefault());

$('download').addEventListener('click', async () => {
    // The file of the choices and the input as they are now.
    clearTimeout(exportTimer);
    const result = await runExport();
    if (!result || !result.ok)
        return;
    const base = result.format.usesName ? result.name : 'quorvel';
    const type = result.format.binary ? 'application/octet-stream' : 'text/plain';
    const url = URL.createObjectURL(new Blob([result.bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = base + result.format.suffix;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
});

// ---- start-up ------------------------------------------------------------

async function startUp() {
    const text = new URLSearchParams(location.search).get('text');
    if (text !== null)
        text1.value = text;
    const sent = text1.value;
    const reply = await call('start', { font: kFontFile, text: text === null ? '' : text });
    fillExportChoices(reply.tables);
    if (reply.loadError) {
        setStatus(`无法载入字库 ${kFontFile}:${reply.loadError}`);
    } else {
        applyOutcome(reply, sent);
        setStatus(reply.hasFont ? '就绪' : '没有字库:请选择一个字库文件');
    }
    scheduleExport();
    await nextFrame();
    // For benchmarks: the time from the start of the navigation.
    document.body.dataset.readyMs = performance.now().toFixed(1);
    document.body.dataset.ready = '';
}

startUp();

if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').catch(() => { });
