// SPDX-License-Identifier: GPL-3.0-or-later
// The export: quorvel-cli's choices, the command line they stand for, the
// live output and the download. Uses app.js's worker call and input box.
'use strict';

// The controls' words, values and limits come from the module's option
// table, the formats and what each takes from its format table: the words
// the export dialog shows.
const kHexLimit = 65536;
const kExportDelayMs = 200;

const exportForm = $('export-form');
const exportOutput = new TextPanel($('export-output'));
let formats = [];
let exported = null;
let exportTimer = 0;
// Whether the export's font is one drawn at the chosen size (not an image).
let exportFontDrawn = false;

function formatRow() {
    return formats.find((f) => f.name === $('export-format').value) || formats[0];
}

let optionTable = {};

// A choice's option: its word, and the command line's name where the word is not it.
function choiceOption(choice, suffix = '') {
    const option = new Option(choice.label + suffix, choice.name);
    if (choice.tip)
        option.title = choice.tip;
    return option;
}

function fillExportChoices(tables) {
    formats = tables.formats;
    optionTable = tables.options;
    for (const span of document.querySelectorAll('[data-option]')) {
        const row = optionTable[span.dataset.option];
        span.textContent = row.label;
        if (row.tip)
            span.closest('label').title = row.tip;
    }
    $('name-help').textContent = optionTable.name.tip;
    for (const [id, row] of [['size', optionTable.size], ['face', optionTable.face]]) {
        $(id).min = row.low;
        $(id).max = row.high;
    }
    const suffixOf = Object.fromEntries(formats.map((f) => [f.name, f.suffix]));
    $('export-format').replaceChildren(...optionTable.format.choices
        .filter((c) => c.name in suffixOf)
        .map((c) => choiceOption(c, ` (${suffixOf[c.name]})`)));
    // Without a choice of panel the panels format writes all three; the bit
    // order follows the scan unless one is chosen.
    $('panel').replaceChildren(new Option('全部三个', ''), ...optionTable.panel.choices.map((c) => choiceOption(c)));
    $('encoding').replaceChildren(...optionTable.encoding.choices.map((c) => choiceOption(c)));
    $('scan').replaceChildren(...optionTable.scan.choices.map((c) => choiceOption(c)));
    $('bit-order').replaceChildren(new Option('按扫描方式', ''), ...optionTable.bitOrder.choices.map((c) => choiceOption(c)));
    // A controller's preset sets the scan and the bit order of its display memory.
    $('controller').replaceChildren(new Option('自定', ''), ...optionTable.controller.choices.map((c) => choiceOption(c)));
    $('controller').options[0].title = '扫描和位序按下面的选择';
    $('code-keys').replaceChildren(...optionTable.codes.choices.map((c) => choiceOption(c)));
    updateChoices();
}

// The format's targets, its default first; the one chosen stays where the format takes it.
function fillTargets(target, f) {
    const chosen = target.value;
    const word = (t) => optionTable.target.choices.find((c) => c.name === t) || { name: t, label: t };
    target.replaceChildren(...(f.targets.length
        ? f.targets.map((t, i) => choiceOption(word(t), i === 0 ? ' (默认)' : ''))
        : [new Option('(此格式不用)', '')]));
    if (f.targets.includes(chosen))
        target.value = chosen;
    target.disabled = f.targets.length === 0;
}

// Only the choices the format takes are offered; the target list is the format's.
function updateChoices() {
    const f = formatRow();
    if (!f)
        return;
    fillTargets($('target'), f);
    for (const id of ['controller', 'scan', 'bit-order'])
        $(id).disabled = !f.usesLayout;
    for (const id of ['code-keys', 'lookup'])
        $(id).disabled = !f.usesLookup;
    $('with-ascii').disabled = !f.mixedRuns;
    // Advances are a drawn font's: an image has none.
    $('proportional').disabled = !f.usesProportional || !exportFontDrawn;
    $('invert').disabled = !f.usesInvert;
    $('name').disabled = !f.usesName;
    $('panel').disabled = !f.usesPanel;
    $('encoding').disabled = f.binary;
}

// The choices as the page's controls give them; the module turns them into
// quorvel-cli's arguments by the export dialog's rule.
function exportChoices() {
    const f = formatRow();
    const checked = (id) => $(id).checked && !$(id).disabled;
    return {
        format: f.name,
        panel: f.usesPanel ? $('panel').value : '',
        encoding: f.binary ? 'utf-8' : $('encoding').value,
        scan: $('scan').value,
        bitOrder: $('bit-order').value,
        invert: f.usesInvert && $('invert').checked,
        target: f.targets.length ? $('target').value : '',
        name: $('name').value,
        codes: f.usesLookup ? $('code-keys').value : 'gbk',
        lookup: checked('lookup'),
        proportional: checked('proportional'),
        withAscii: checked('with-ascii'),
        halfWidth: checked('half-width'),
        unique: checked('unique'),
        sorted: checked('sorted'),
        strict: checked('strict'),
        size: parseInt($('size').value, 10) || 0,
        face: parseInt($('face').value, 10) || 0,
    };
}

// A font in the module's font folder is named as the file beside quorvel-cli.
function shownArgument(word) {
    return quoted(word.replace(/^\/fonts\//, ''));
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
    const choices = exportChoices();
    const input = text1.value;
    const started = performance.now();
    const reply = await call('export', { choices, input });
    const args = reply.args;
    $('command-line').textContent = ['quorvel-cli', ...args.map(shownArgument)].join(' ') + ' < 输入';
    document.body.dataset.exportArgs = JSON.stringify(args);
    exported = { bytes: reply.bytes, format: f, fileName: reply.fileName, ok: reply.ok };
    exportOutput.set(f.binary ? hexDump(reply.bytes) : (reply.text ?? reply.bytes));
    showStatus($('export-status'), reply.status, reply.level);
    $('download').disabled = !reply.ok;
    // For tests and benchmarks: how many exports are done, and the last one's time.
    document.body.dataset.exportMs = (performance.now() - started).toFixed(1);
    document.body.dataset.exported = String(Number(document.body.dataset.exported || 0) + 1);
    return exported;
}

// The live output follows a moment after the last change, so that a run of
// generate commands or of changed choices does not queue an export each.
function scheduleExport() {
    clearTimeout(exportTimer);
    exportTimer = setTimeout(runExport, kExportDelayMs);
}

// The controls' values by id, kept between visits.
const kKeptChoices = ['export-format', 'panel', 'encoding', 'scan', 'bit-order', 'target', 'name', 'invert', 'unique',
    'sorted', 'half-width', 'strict', 'size', 'face', 'controller', 'code-keys', 'with-ascii', 'lookup',
    'proportional'];

// The controls' values by id, kept under key.
function keepValues(key, ids) {
    const values = {};
    for (const id of ids)
        values[id] = $(id).type === 'checkbox' ? $(id).checked : $(id).value;
    store.keep(key, values);
}

// Kept values back into the controls, in the order of ids; afterFormat runs
// once the format (ids' formatId) is set, since it decides the other lists.
function restoreValues(values, ids, formatId, afterFormat) {
    if (!values)
        return;
    for (const id of ids) {
        if (!(id in values))
            continue;
        if ($(id).type === 'checkbox')
            $(id).checked = Boolean(values[id]);
        else if ($(id).tagName !== 'SELECT' || [...$(id).options].some((o) => o.value === values[id]))
            $(id).value = values[id];
        if (id === formatId)
            afterFormat();
    }
}

function keepChoices() {
    keepValues('choices', kKeptChoices);
}

function restoreChoices(values) {
    restoreValues(values, kKeptChoices, 'export-format', updateChoices);
}

function controllerPreset() {
    return optionTable.controller.choices.find((c) => c.name === $('controller').value);
}

// A scan or bit order chosen by hand that is not the preset's leaves it.
function followPreset(changed) {
    const preset = controllerPreset();
    if (changed === 'controller' && preset) {
        $('scan').value = preset.scan;
        $('bit-order').value = preset.bitOrder;
    } else if ((changed === 'scan' || changed === 'bit-order') && preset
        && ($('scan').value !== preset.scan || $('bit-order').value !== preset.bitOrder)) {
        $('controller').value = '';
    }
}

exportForm.addEventListener('change', (event) => {
    if (event.target.id === 'export-format')
        updateChoices();
    followPreset(event.target.id);
    keepChoices();
    scheduleExport();
});
for (const id of ['name', 'size', 'face']) {
    $(id).addEventListener('input', () => {
        keepChoices();
        scheduleExport();
    });
}
// The live output and the download follow the input box as it is typed.
text1.addEventListener('input', scheduleExport);
exportForm.addEventListener('submit', (event) => event.preventDefault());

// The whole output on the clipboard: a text format's text, a binary's bytes
// as C initialiser text, as the export dialog copies them.
async function copyResult(result, panel, done) {
    if (!result || !result.ok)
        return;
    const text = result.format.binary ? (await call('cText', { bytes: result.bytes })).text : panel.value;
    const ok = await copyText(text);
    setStatus(ok ? done : '无法写入剪贴板', ok ? 'ok' : 'error');
    document.body.dataset.copied = String(Number(document.body.dataset.copied || 0) + 1);
}

$('export-copy').addEventListener('click', async () => {
    clearTimeout(exportTimer);
    await copyResult(await runExport(), exportOutput, '已把导出内容复制到剪贴板');
});

// Saves a result's bytes under its file name, as a download.
function saveBytes(result) {
    const type = result.format.binary ? 'application/octet-stream' : 'text/plain';
    const url = URL.createObjectURL(new Blob([result.bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = result.fileName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
}

$('download').addEventListener('click', async () => {
    // The file of the choices and the input as they are now.
    clearTimeout(exportTimer);
    const result = await runExport();
    if (result && result.ok)
        saveBytes(result);
});

