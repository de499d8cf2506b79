// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures: a picture chosen or dropped, the picture dialog's choices in the
// option table's words, a live dot preview, copy and download of the bytes
// quorvel-cli makes of it. The worker runs the one picture job on the bytes
// read here; the picture is sent nowhere. Uses app.js's worker call and
// export.js's choice helpers.
'use strict';

const kPictureDelayMs = 150;
const kPictureNames = /\.(png|bmp|gif|jpe?g|pbm|pgm|ppm|pnm)$/i;
const kLitColour = [0x1b, 0x1f, 0x27];
const kClearColour = [0xe4, 0xec, 0xd8];
const kPreviewMaxScale = 8;
const kPreviewWidth = 600;

const pictureOutput = new TextPanel($('picture-output'));
let pictureFile = null; // { name, bytes }
let pictureFormatNames = [];
let pictured = null;
let pictureTimer = 0;

function isPicture(file) {
    return file.type.startsWith('image/') || kPictureNames.test(file.name);
}

function pictureFormatRow() {
    return formats.find((f) => f.name === $('picture-format').value) || formats[0];
}

function fillPictureChoices(tables) {
    pictureFormatNames = formats.filter((f) => f.takesPictures).map((f) => f.name);
    const o = tables.options;
    const suffixOf = Object.fromEntries(formats.map((f) => [f.name, f.suffix]));
    $('picture-format').replaceChildren(...o.format.choices
        .filter((c) => pictureFormatNames.includes(c.name))
        .map((c) => choiceOption(c, ` (${suffixOf[c.name]})`)));
    $('picture-dither').replaceChildren(...o.dither.choices.map((c) => choiceOption(c)));
    $('picture-rotate').replaceChildren(...o.rotate.choices.map((c) => choiceOption(c)));
    $('picture-flip').replaceChildren(...o.flip.choices.map((c) => choiceOption(c)));
    $('picture-scan').replaceChildren(...o.scan.choices.map((c) => choiceOption(c)));
    $('picture-bit-order').replaceChildren(new Option('按扫描方式', ''), ...o.bitOrder.choices.map((c) => choiceOption(c)));
    $('picture-threshold').min = o.threshold.low;
    $('picture-threshold').max = o.threshold.high;
    for (const [id, row] of [['picture-width', o.width], ['picture-height', o.height]]) {
        $(id).min = row.low;
        $(id).max = row.high;
    }
    updatePictureChoices();
}

// Only the choices the format and the dither take are offered.
function updatePictureChoices() {
    const f = pictureFormatRow();
    if (!f)
        return;
    fillTargets($('picture-target'), f);
    for (const id of ['picture-scan', 'picture-bit-order'])
        $(id).disabled = !f.usesLayout;
    $('picture-invert').disabled = !f.usesInvert;
    $('picture-name').disabled = !f.usesName;
    // The ordered dithers bring their own thresholds.
    const ordered = $('picture-dither').value.startsWith('bayer');
    $('picture-auto').disabled = ordered;
    $('picture-threshold').disabled = ordered || $('picture-auto').checked;
    $('picture-threshold-value').textContent = $('picture-auto').checked ? '自动' : $('picture-threshold').value;
}

function pictureChoices() {
    const f = pictureFormatRow();
    const number = (id) => parseInt($(id).value, 10) || 0;
    return {
        file: pictureFile ? pictureFile.name : '',
        width: number('picture-width'),
        height: number('picture-height'),
        threshold: number('picture-threshold'),
        automatic: $('picture-auto').checked,
        dither: $('picture-dither').value,
        rotate: $('picture-rotate').value,
        flip: $('picture-flip').value,
        format: f.name,
        scan: $('picture-scan').value,
        bitOrder: $('picture-bit-order').value,
        invert: f.usesInvert && $('picture-invert').checked,
        target: f.targets.length ? $('picture-target').value : '',
        name: $('picture-name').value,
    };
}

// The dots, each a square of the page's dots, as many as fit the frame.
function drawPicture(width, height, dots) {
    const canvas = $('picture-preview');
    canvas.width = Math.max(width, 1);
    canvas.height = Math.max(height, 1);
    const image = new ImageData(canvas.width, canvas.height);
    const rowBytes = (width + 7) >> 3;
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const lit = dots.length && (dots[y * rowBytes + (x >> 3)] & (0x80 >> (x & 7)));
            image.data.set([...(lit ? kLitColour : kClearColour), 255], (y * width + x) * 4);
        }
    }
    canvas.getContext('2d').putImageData(image, 0, 0);
    const scale = Math.max(1, Math.min(kPreviewMaxScale, Math.floor(kPreviewWidth / Math.max(width, 1))));
    canvas.style.width = `${width * scale}px`;
    canvas.setAttribute('aria-label', `图片预览:${width}×${height} 点`);
}

async function runPicture() {
    if (!pictureFile || !formats.length)
        return null;
    const f = pictureFormatRow();
    const choices = pictureChoices();
    const reply = await call('picture', { choices, bytes: pictureFile.bytes });
    // The preview, the command line and the output once there is a picture.
    $('picture-result').hidden = false;
    $('picture-command-line').textContent = ['quorvel-cli', ...reply.args.map(quoted)].join(' ');
    document.body.dataset.pictureArgs = JSON.stringify(reply.args);
    pictured = { bytes: reply.bytes, format: f, fileName: reply.fileName, ok: reply.ok };
    pictureOutput.set(!reply.ok ? '' : f.binary ? hexDump(reply.bytes) : reply.bytes);
    drawPicture(reply.ok ? reply.width : 0, reply.ok ? reply.height : 0, reply.dots);
    showStatus($('picture-status'), reply.status, reply.level);
    for (const id of ['picture-copy', 'picture-download'])
        $(id).disabled = !reply.ok;
    document.body.dataset.pictured = String(Number(document.body.dataset.pictured || 0) + 1);
    return pictured;
}

function schedulePicture() {
    clearTimeout(pictureTimer);
    pictureTimer = setTimeout(runPicture, kPictureDelayMs);
}

// Takes a picture the user gives (or gave on an earlier visit), kept for the next.
async function usePictureFile(file, { kept = false } = {}) {
    pictureFile = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    $('picture-file-name').textContent = file.name;
    if (!kept)
        await store.keep('picture', file);
    clearTimeout(pictureTimer);
    const result = await runPicture();
    if (result && result.ok)
        setStatus(`已载入图片 ${file.name}`);
    else
        setStatus($('picture-status').textContent, 'error');
}

const kKeptPictureChoices = ['picture-width', 'picture-height', 'picture-threshold', 'picture-auto',
    'picture-dither', 'picture-rotate', 'picture-flip', 'picture-format', 'picture-scan', 'picture-bit-order',
    'picture-target', 'picture-name', 'picture-invert'];

function keepPictureChoices() {
    keepValues('picture-choices', kKeptPictureChoices);
}

async function restorePicture() {
    restoreValues(await store.kept('picture-choices'), kKeptPictureChoices, 'picture-format', updatePictureChoices);
    updatePictureChoices();
    const file = await store.kept('picture');
    if (file)
        await usePictureFile(file, { kept: true });
}

$('picture-form').addEventListener('submit', (event) => event.preventDefault());
$('picture-form').addEventListener('change', () => {
    updatePictureChoices();
    keepPictureChoices();
    schedulePicture();
});
for (const id of ['picture-width', 'picture-height', 'picture-threshold', 'picture-name']) {
    $(id).addEventListener('input', () => {
        updatePictureChoices();
        keepPictureChoices();
        schedulePicture();
    });
}
$('picture-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file)
        usePictureFile(file);
});

$('picture-copy').addEventListener('click', async () => {
    clearTimeout(pictureTimer);
    await copyResult(await runPicture(), pictureOutput, '已把图片的取模结果复制到剪贴板');
});

$('picture-download').addEventListener('click', async () => {
    clearTimeout(pictureTimer);
    const result = await runPicture();
    if (result && result.ok)
        saveBytes(result);
});
