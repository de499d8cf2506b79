#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in headless Chromium, checked against quorvel-cli: what the copy
buttons put on the clipboard and what the download button saves, for a
table of inputs and export choices; ?text= in the address; the preview's
pixels; the user's own font file; a reload with the server gone; and a
screenshot to look at.

Usage: test_page.py BUILD_WEB   (the folder tools/web/build.sh fills)"""

import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from cdp import Browser, CdpError, StaticServer  # noqa: E402

PANELS = ("codes", "horizontal", "vertical")

# Inputs of the generate command, each run by a click or by Enter.
PANEL_CASES = [
    ("two characters", "汉字", "click"),
    ("mixed with ASCII", "a汉b字", "enter"),
    ("a character twice", "汉汉", "click"),
    ("full-width blank, punctuation and letters", "\u3000，。！Ａ", "enter"),
    ("characters outside code page 936 are skipped", "😀汉\u00e9字", "click"),
    ("trail bytes 0x5C", "乗昞", "enter"),
    ("eight characters", "一二三四五六七八", "click"),
]

# Export choices (the page's controls) and arguments that the command line
# they stand for must hold.
EXPORT_CASES = [
    ({}, ["--format", "panels"]),
    ({"panel": "vertical"}, ["--panel", "vertical"]),
    ({"encoding": "gbk"}, ["--encoding", "gbk"]),
    ({"format": "c"}, ["--format", "c", "--scan", "rows", "--bit-order", "msb", "--target", "generic", "--name", "hz"]),
    ({"format": "h", "name": "font16"}, ["--format", "h", "--name", "font16"]),
    ({"format": "bin", "scan": "pages"}, ["--format", "bin", "--scan", "pages", "--bit-order", "lsb"]),
    ({"format": "bin", "scan": "columns", "bit-order": "msb", "invert": True},
     ["--scan", "columns", "--bit-order", "msb", "--invert"]),
    ({"format": "asm"}, ["--format", "asm", "--target", "keil"]),
    ({"format": "asm", "target": "sdcc"}, ["--format", "asm", "--target", "sdcc"]),
    ({"format": "text", "encoding": "gbk"}, ["--format", "text", "--encoding", "gbk"]),
    ({"format": "c", "target": "avr", "unique": True, "sorted": True, "scan": "bands"},
     ["--scan", "bands", "--target", "avr", "--sort"]),
    ({"format": "c", "half-width": True}, ["--format", "c", "--half-width"]),
    ({"format": "h", "strict": True}, ["--format", "h", "--strict"]),
    ({"format": "c", "controller": "ssd1306"}, ["--scan", "pages", "--bit-order", "lsb"]),
    ({"format": "bin", "controller": "st7920"}, ["--scan", "rows", "--bit-order", "msb"]),
    ({"format": "c", "with-ascii": True}, ["--format", "c", "--with-ascii"]),
    ({"format": "c", "with-ascii": True, "code-keys": "unicode", "lookup": True},
     ["--with-ascii", "--codes", "unicode", "--lookup"]),
    ({"format": "h", "lookup": True, "controller": "ks0108"}, ["--scan", "pages", "--lookup"]),
]
# Suffixes of saved files, by the export dialog's rule (assembler: .a51 for Keil's A51).
SUFFIXES = {"c": ".c", "h": ".h", "asm": ".a51", "bin": ".bin", "text": ".txt", "panels": ".txt"}


def holds(args, must):
    """True when every option of must is in args, each with the value that follows it in must."""
    i = 0
    while i < len(must):
        option = must[i]
        value = must[i + 1] if i + 1 < len(must) and not must[i + 1].startswith("--") else None
        if option not in args or (value is not None and args[args.index(option) + 1] != value):
            return False
        i += 1 if value is None else 2
    return True
EXPORT_TEXT = "字模汉字,汉"

# Dot (row, column) left and top edges in twips, from the block's first dot and
# the frame's top: the window's dot pitch with its wider step before 8.
COLUMN_OFFSETS = [75 * c + (15 if c >= 8 else 0) for c in range(16)]
ROW_TOPS = [225 + 75 * r + (15 if r >= 8 else 0) for r in range(16)]
BLOCK_LEFT_1 = 4042.5  # one block, centred in the 9315-twip frame
BLOCK_LEFT_7 = 172.5  # seven blocks
BLOCK_PITCH = 1290


class Checks:
    def __init__(self):
        self.failed = []

    def check(self, name, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + detail}", flush=True)
        if not ok:
            self.failed.append(name)


def digest(data):
    return f"{len(data)}:{hashlib.sha256(data).hexdigest()[:16]}"


class Page:
    def __init__(self, browser, build, server):
        self.b = browser
        self.build = build
        self.server = server
        self.cli_path = str(build / "native" / "quorvel-cli")

    def cli(self, args, text, font=None):
        # Without --font: the default fonts beside the program, as the page's.
        extra = ["--font", str(font)] if font else []
        return subprocess.run([self.cli_path, *extra, *args], input=text.encode(), capture_output=True,
                              check=True).stdout

    def native_fonts(self, args):
        """The page's arguments with its fonts (in the module's font folder) as files here."""
        args = list(args)
        if "--font" in args:
            i = args.index("--font") + 1
            name = args[i].rsplit("/", 1)[-1]
            args[i] = str(self.build / "dist" / name) if (self.build / "dist" / name).exists() \
                else str(self.build / "test" / name)
        return args

    def js(self, expression):
        return self.b.evaluate(expression)

    def counter(self, name):
        return int(self.js(f"document.body.dataset.{name} || 0"))

    def generate(self, text, how="click"):
        before = self.counter("generated")
        # Typing is not timed: the box takes the text, and a frame lays it out.
        self.js(f"document.getElementById('text1').value = {json.dumps(text)};"
                " new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
        if how == "enter":
            self.js("document.getElementById('text1').focus()")
            for kind in ("rawKeyDown", "char", "keyUp"):
                params = {"type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13}
                if kind == "char":
                    params["text"] = "\r"
                self.b.call("Input.dispatchKeyEvent", **params)
        else:
            self.b.click("#command1")
        self.b.wait_for(f"Number(document.body.dataset.generated || 0) > {before}", 60)
        return float(self.js("document.body.dataset.generateMs"))

    def copied(self, panel):
        """The clipboard's bytes (UTF-8) after a click on the panel's copy button."""
        self.js("navigator.clipboard.writeText('-')")
        before = self.counter("copied")
        self.b.click(panel if panel.startswith("#") else "#export-copy" if panel == "export" else f"#copy-{panel}")
        self.b.wait_for(f"Number(document.body.dataset.copied || 0) > {before}")
        return self.page_bytes("navigator.clipboard.readText()")

    def page_bytes(self, expression):
        """Length and digest of the UTF-8 form of a string the page makes."""
        return self.js(f"""(async () => {{
            const bytes = new TextEncoder().encode(await {expression});
            const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
            return bytes.length + ':' + Array.from(hash.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
        }})()""")

    def choose(self, choices):
        """Sets the export controls (the format first: it decides the others) and waits for the output."""
        before = self.counter("exported")
        settings = {"export-format": "panels", "panel": "", "encoding": "utf-8", "scan": "rows", "bit-order": "",
                    "target": None, "name": "hz", "invert": False, "unique": False, "sorted": False,
                    "half-width": False, "strict": False, "code-keys": "gbk", "with-ascii": False, "lookup": False,
                    "proportional": False, "controller": "",
                    **{("export-format" if k == "format" else k): v for k, v in choices.items()}}
        self.js(f"""(() => {{
            const s = {json.dumps(settings)};
            for (const [id, v] of Object.entries(s)) {{
                const e = document.getElementById(id);
                if (v === null) {{ e.selectedIndex = 0; e.dispatchEvent(new Event('change', {{bubbles: true}})); continue; }}
                if (typeof v === 'boolean') e.checked = v; else e.value = v;
                e.dispatchEvent(new Event('change', {{bubbles: true}}));
            }}
        }})()""")
        self.b.wait_for(f"Number(document.body.dataset.exported || 0) > {before}", 30)
        time.sleep(0.05)

    def download(self, button="#download"):
        """The file the download button saves: its suggested name and bytes."""
        self.b.events = [e for e in self.b.events if not e["method"].startswith("Browser.download")]
        self.b.click(button)
        begin = self.b.wait_event("Browser.downloadWillBegin")
        self.b.wait_event("Browser.downloadProgress",
                          match=lambda p: p["guid"] == begin["guid"] and p["state"] == "completed")
        path = self.b.downloads / begin["guid"]
        return begin["suggestedFilename"], path.read_bytes()

    def dot_colours(self, lefts):
        """The RGB at the centre of every dot of the blocks whose left edges are given."""
        spots = [[round((left + COLUMN_OFFSETS[c]) / 15) + 3, round(ROW_TOPS[r] / 15) + 3]
                 for left in lefts for r in range(16) for c in range(16)]
        return self.js(f"""(() => {{
            const c = document.getElementById('preview').getContext('2d');
            const d = c.getImageData(0, 0, 621, 127).data;
            return {json.dumps(spots)}.map(([x, y]) => {{ const i = 4 * (y * 621 + x); return [d[i], d[i+1], d[i+2]]; }});
        }})()""")

    def glyph_colours(self, char):
        """Yellow for each set dot of the character's glyph and red for each clear one."""
        out = self.cli(["--panel", "horizontal"], char).decode()
        # A character's 32 bytes stand on its first two lines.
        data = [int(h, 16) for h in re.findall(r"0x([0-9A-F]{2})", "".join(out.splitlines()[:2]))]
        return [[255, 255, 0] if data[2 * r + c // 8] & (0x80 >> (c % 8)) else [255, 0, 0]
                for r in range(16) for c in range(16)]


# Controls a finger must hit: at least 44 dots high.
TOUCH_TARGETS = "button, select, input[type=text], input[type=range], label.check, label.button"


def png(width, height, pixel):
    """A PNG of 8-bit RGBA dots, pixel(x, y) giving each (r, g, b, a)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# Picture choices (the page's controls) against quorvel-cli on the same file.
PICTURE_CASES = [
    {},
    {"picture-dither": "floyd-steinberg", "picture-width": "10"},
    {"picture-auto": True, "picture-format": "xbm"},
    {"picture-format": "bin", "picture-rotate": "90", "picture-flip": "horizontal", "picture-scan": "pages"},
    {"picture-dither": "atkinson", "picture-format": "text", "picture-height": "7"},
    {"picture-dither": "bayer4", "picture-format": "asm", "picture-invert": True, "picture-threshold": "90"},
    {"picture-format": "h", "picture-name": "logo", "picture-dither": "bayer8", "picture-flip": "vertical"},
]


def check_pictures(t, b, p, shots):
    """A PNG with transparency chosen in the page exports byte for byte as
    quorvel-cli makes it, under each choice; a damaged one is refused."""
    logo = shots / "logo.png"
    logo.write_bytes(png(21, 13, lambda x, y: (x * 12, y * 19, (x * y * 7) % 256, 255 if x < 15 else 40 + y * 15)))
    bad = shots / "broken.png"
    bad.write_bytes(logo.read_bytes()[:40])
    document = b.call("DOM.getDocument")["root"]["nodeId"]
    node = b.call("DOM.querySelector", nodeId=document, selector="#picture-file")["nodeId"]
    # A file that is no picture, whatever its name: refused in Chinese, naming
    # it, before the drawing module (which has the decoder) is loaded.
    junk = shots / "notes.png"
    junk.write_bytes(b"hello\n")
    drawing = sum(f.startswith("quorvel-draw") for f in p.server.requested)
    before = p.counter("pictured")
    b.call("DOM.setFileInputFiles", nodeId=node, files=[str(junk)])
    b.wait_for(f"Number(document.body.dataset.pictured || 0) > {before}", 30)
    said = p.js("[document.getElementById('picture-status').textContent, document.getElementById('status').textContent,"
                " document.getElementById('picture-status').dataset.level, document.getElementById('picture-download').disabled]")
    refusal = "无法使用图片 notes.png: 不是 PNG、BMP、GIF、JPEG、PBM、PGM 或 PPM 图片"
    t.check("no picture: refused in Chinese, naming it, without loading the drawing module",
            said == [refusal, refusal, "error", True]
            and sum(f.startswith("quorvel-draw") for f in p.server.requested) == drawing,
            json.dumps(said, ensure_ascii=False))
    before = p.counter("pictured")
    b.call("DOM.setFileInputFiles", nodeId=node, files=[str(logo)])
    b.wait_for(f"Number(document.body.dataset.pictured || 0) > {before}", 30)
    for case in PICTURE_CASES:
        settings = {"picture-width": "", "picture-height": "", "picture-threshold": "128", "picture-auto": False,
                    "picture-dither": "none", "picture-rotate": "0", "picture-flip": "none", "picture-format": "c",
                    "picture-scan": "rows", "picture-bit-order": "", "picture-target": None, "picture-name": "image",
                    "picture-invert": False, **case}
        p.js(f"""(() => {{
            for (const [id, v] of Object.entries({json.dumps(settings)})) {{
                const e = document.getElementById(id);
                if (v === null) e.selectedIndex = 0; else if (typeof v === 'boolean') e.checked = v; else e.value = v;
                e.dispatchEvent(new Event('change', {{bubbles: true}}));
            }}
        }})()""")
        name, got = p.download("#picture-download")
        args = json.loads(p.js("document.body.dataset.pictureArgs"))
        args[args.index("--image") + 1] = str(logo)
        want = subprocess.run([p.cli_path, *args], capture_output=True, check=True).stdout
        label = json.dumps(case)
        t.check(f"picture {label}: quorvel-cli's bytes, saved as {name}", got == want and name.endswith(
            ".xbm" if "xbm" in args else ""), f"{digest(got)} != {digest(want)}; {' '.join(args)}")
        if case == {}:
            t.check("picture: the preview has the picture's dots",
                    p.js("[document.getElementById('picture-preview').width,"
                         " document.getElementById('picture-preview').height]") == [21, 13])
            t.check("picture: the copy button takes the whole output", p.copied("#picture-copy") == digest(want))
            for width in (390, 1280):
                b.call("Emulation.setDeviceMetricsOverride", width=width, height=900, deviceScaleFactor=1,
                       mobile=width < 600)
                time.sleep(0.3)
                t.check(f"picture at {width}: nothing scrolls sideways, the preview fits its frame", p.js("""(() => {
                    const c = document.getElementById('picture-preview').getBoundingClientRect();
                    const f = document.querySelector('.picture-frame').getBoundingClientRect();
                    return document.documentElement.scrollWidth <= innerWidth
                        && c.left >= f.left - 0.5 && c.right <= f.right + 0.5; })()"""))
                b.screenshot(shots / f"picture-{width}.png")
            b.call("Emulation.clearDeviceMetricsOverride")
    before = p.counter("pictured")
    b.call("DOM.setFileInputFiles", nodeId=node, files=[str(bad)])
    b.wait_for(f"Number(document.body.dataset.pictured || 0) > {before}", 30)
    said = p.js("[document.getElementById('picture-status').textContent,"
                " document.getElementById('picture-status').dataset.level,"
                " document.getElementById('picture-download').disabled]")
    t.check("a damaged picture: a Chinese error that names it, and nothing to save",
            said == ["无法使用图片 broken.png: 这个 PNG 图片已损坏或不完整", "error", True],
            json.dumps(said, ensure_ascii=False))
    b.call("DOM.setFileInputFiles", nodeId=node, files=[str(logo)])


def check_layout(t, b, p, server, shots, axe):
    """At a phone's and a desktop's width: nothing scrolls sideways, the code
    boxes scroll inside themselves, the preview fits its frame, touch targets
    are large enough, wide screens put the outputs beside the rest, and
    axe-core finds no serious or critical violation."""
    for width, height in ((390, 844), (1280, 900)):
        b.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
               mobile=width < 600)
        b.navigate(server.url + "?text=" + "一二三四五六七八")
        b.wait_for("Number(document.body.dataset.exported || 0) > 0")
        at = f"at {width}"
        t.check(f"{at}: nothing scrolls sideways",
                p.js("document.documentElement.scrollWidth <= innerWidth"),
                str(p.js("[document.documentElement.scrollWidth, innerWidth]")))
        boxes = p.js("""['codes', 'horizontal', 'vertical', 'export-output'].map((id) => {
            const e = document.getElementById(id); const s = getComputedStyle(e);
            return [id, s.whiteSpace, e.scrollWidth > e.clientWidth, s.overflowX]; })""")
        t.check(f"{at}: code boxes keep their lines whole and scroll inside themselves",
                all(w == "pre" and o == "auto" for _, w, _, o in boxes)
                and (width > 600 or all(scrolls for _, _, scrolls, _ in boxes[1:3])), json.dumps(boxes))
        t.check(f"{at}: the preview fits its frame", p.js("""(() => {
            const c = document.getElementById('preview').getBoundingClientRect();
            const f = document.querySelector('.preview-frame').getBoundingClientRect();
            return c.left >= f.left - 0.5 && c.right <= f.right + 0.5 && Math.abs(c.width / c.height - 621 / 127) < 0.02; })()"""))
        small = p.js(f"""[...document.querySelectorAll({json.dumps(TOUCH_TARGETS)})]
            .filter((e) => e.offsetParent !== null && e.getBoundingClientRect().height < 44)
            .map((e) => e.id || e.textContent.trim())""")
        t.check(f"{at}: touch targets are 44 dots high", small == [], json.dumps(small, ensure_ascii=False))
        beside = p.js("""(() => {
            const r = (id) => document.getElementById(id).getBoundingClientRect();
            return r('export').right <= r('frame3-1').left && r('frame3-1').top < r('frame3-0').bottom; })()""")
        t.check(f"{at}: " + ("outputs beside the input, preview and choices" if width > 1000 else "one column"),
                beside == (width > 1000))
        # The wheel over the preview moves the preview and leaves the page where it is.
        p.js("document.getElementById('preview').scrollIntoView({block: 'center'})")
        before = p.js("[scrollY, document.getElementById('hscroll1').value]")
        spot = p.js("(() => { const r = document.getElementById('preview').getBoundingClientRect();"
                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        b.call("Input.dispatchMouseEvent", type="mouseWheel", x=spot[0], y=spot[1], deltaX=0, deltaY=120)
        b.wait_for("document.getElementById('hscroll1').value === '2'", 10)
        time.sleep(0.2)
        t.check(f"{at}: the wheel over the preview moves the preview, not the page",
                p.js("scrollY") == before[0] and before[1] == "1")
        b.screenshot(shots / f"page-{width}.png")
        p.js(axe)
        found = p.js("""axe.run(document, { resultTypes: ['violations'] }).then((r) => r.violations
            .filter((v) => v.impact === 'serious' || v.impact === 'critical')
            .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')))""")
        t.check(f"{at}: axe-core finds no serious or critical violation", found == [],
                json.dumps(found, ensure_ascii=False))
    b.call("Emulation.clearDeviceMetricsOverride")


def check_update_on_next_load(t, b, p, server, dist):
    """A file changed on the server shows on the very next load, the service worker in control."""
    b.navigate(server.url)
    b.wait_for("navigator.serviceWorker.controller !== null", 30)
    script = dist / "app.js"
    original = script.read_bytes()
    stat = script.stat()
    try:
        script.write_bytes(original + b"\ndocument.body.dataset.deploy = 'next';\n")
        os.utime(script, (stat.st_atime + 10, stat.st_mtime + 10))
        b.navigate(server.url + "?deployed")
        try:
            b.wait_for("document.body.dataset.deploy === 'next'", 10)
            t.check("a deployed change shows on the next load", True)
        except CdpError as e:
            t.check("a deployed change shows on the next load", False, str(e) + p.js(
                "fetch('app.js').then(r => r.text()).then(t => t.slice(-50))") + str(p.js("location.href")) + json.dumps(p.js(
                "performance.getEntriesByType('resource').filter(e => e.name.endsWith('app.js')).map(e => [e.transferSize, e.responseStatus, e.workerStart, e.deliveryType])")))
    finally:
        script.write_bytes(original)
        os.utime(script, (stat.st_atime + 20, stat.st_mtime + 20))
    b.navigate(server.url)


UMING = Path("/usr/share/fonts/truetype/arphic/uming.ttc")


def check_long_drawn_run(t, p, text, label, formats=("bin",)):
    """Every character of a long text drawn at 24 from the drawn font in use,
    as each format's export saves it: quorvel-cli's bytes."""
    for i, fmt in enumerate(formats):
        before = p.counter("exported")
        if i == 0:
            p.choose({"format": fmt})
            # The generate command's own export, of the text and no other.
            before = p.counter("exported")
            p.generate(text)
            p.b.wait_for(f"Number(document.body.dataset.exported || 0) > {before}", 60)
        else:
            p.choose({"format": fmt})
        args = json.loads(p.js("document.body.dataset.exportArgs"))
        args[args.index("--font") + 1] = str(UMING)
        want = p.cli(args, text)
        _, got = p.download()
        t.check(f"{label}: {len(text):,} characters drawn at 24 as {fmt}, quorvel-cli's bytes",
                holds(args, ["--size", "24", "--format", fmt]) and got == want,
                f"{digest(got)} != {digest(want)}; {' '.join(args)}")


def check_drawn_font_first_visit(t, build, server, text, label):
    """A first visit (no service worker yet), the page isolated as the server
    says: a long run drawn at 24 from a dropped font is quorvel-cli's."""
    with Browser() as b:
        p = Page(b, build, server)
        b.navigate(server.url)
        t.check(f"{label}: cross-origin isolated as the server says",
                p.js("crossOriginIsolated") is server.isolated)
        node = b.call("DOM.querySelector", nodeId=b.call("DOM.getDocument")["root"]["nodeId"],
                      selector="#font-file")["nodeId"]
        b.call("DOM.setFileInputFiles", nodeId=node, files=[str(UMING)])
        b.wait_for("document.getElementById('export-font-name').textContent.startsWith('uming.ttc')", 60)
        p.js("(() => { const e = document.getElementById('size'); e.value = 24;"
             " e.dispatchEvent(new Event('input', {bubbles: true})); })()")
        check_long_drawn_run(t, p, text, label)


def check_drawn_font_without_threads(t, build, text):
    """Not isolated, the page draws on one thread; isolated but with the
    threads' workers refused, it gives the threaded module up for that one."""
    check_drawn_font_first_visit(t, build, StaticServer(build / "dist"), text, "not isolated, on one thread")
    refused = build / "test" / "dist-no-workers"
    shutil.rmtree(refused, ignore_errors=True)
    shutil.copytree(build / "dist", refused)
    (refused / "quorvel-draw-mt.worker.js").unlink()
    check_drawn_font_first_visit(t, build, StaticServer(refused, isolated=True), text,
                                 "isolated, the threads' workers refused")


def check_drawn_font(t, b, p, text):
    """A TrueType collection dropped onto the page is drawn in the page, at the
    chosen size and face, byte for byte as quorvel-cli draws it; the page,
    isolated under its service worker, draws a long run on threads."""
    ttc = UMING
    threads = lambda: p.server.requested.count("quorvel-draw-mt.worker.js")  # noqa: E731
    before = threads()
    b.navigate(p.server.url)
    t.check("under the service worker: cross-origin isolated", p.js("crossOriginIsolated") is True)
    p.generate(EXPORT_TEXT)
    box = p.js("(() => { const e = document.getElementById('codes'); e.scrollIntoView({block: 'center'});"
               " const r = e.getBoundingClientRect(); return [r.left + 20, r.top + 10]; })()")
    drag = {"items": [], "files": [str(ttc)], "dragOperationsMask": 1}
    p.js("delete document.body.dataset.fontShownMs")
    for kind in ("dragEnter", "dragOver", "drop"):
        b.call("Input.dispatchDragEvent", type=kind, x=box[0], y=box[1], data=drag)
    # The font's own export, run once it is taken, done before the choices change.
    b.wait_for("document.body.dataset.fontShownMs", 60)
    t.check("a dropped TrueType collection: taken to draw",
            p.js("document.getElementById('export-font-name').textContent").startswith("uming.ttc"))
    p.js("""(() => { for (const [id, v] of [['size', 24], ['face', 1]]) { const e = document.getElementById(id);
        e.value = v; e.dispatchEvent(new Event('input', {bubbles: true})); } })()""")
    for choices in ({"format": "bin"}, {"format": "c", "scan": "pages", "half-width": True},
                    {"format": "u8g2", "proportional": True}, {"format": "lvgl", "proportional": True}):
        p.choose(choices)
        args = json.loads(p.js("document.body.dataset.exportArgs"))
        t.check(f"drawn {choices}: the command line asks for size 24 of face 1",
                holds(args, ["--size", "24", "--face", "1"])
                and ("--proportional" in args) == bool(choices.get("proportional")), " ".join(args))
        args[args.index("--font") + 1] = str(ttc)
        want = p.cli(args, EXPORT_TEXT)
        _, got = p.download()
        said = p.js("document.getElementById('export-status').textContent")
        t.check(f"a dropped TrueType collection at 24, {choices}: quorvel-cli's bytes", got == want,
                f"{digest(got)} != {digest(want)}; {said}")
    t.check("isolated: the drawing module's threads started", threads() > before, f"{threads() - before} workers")
    # The u8g2 writer shares its glyphs out among more threads than the
    # page's pool has: those it lacks are refused, their work done here.
    check_long_drawn_run(t, p, text, "isolated, on threads", ("bin", "u8g2"))
    p.generate(EXPORT_TEXT)
    # A collection cut short: it begins as a font, so the drawing module refuses
    # it, in one Chinese line naming it, and the file box goes back to uming.ttc.
    cut = p.build / "test" / "cut.ttc"
    cut.write_bytes(ttc.read_bytes()[:4096])
    node = b.call("DOM.querySelector", nodeId=b.call("DOM.getDocument")["root"]["nodeId"],
                  selector="#font-file")["nodeId"]
    p.js("document.getElementById('status').textContent = ''")
    b.call("DOM.setFileInputFiles", nodeId=node, files=[str(cut)])
    b.wait_for("document.getElementById('status').textContent.includes('cut.ttc')", 30)
    said = p.js("[document.getElementById('status').textContent, document.getElementById('status').dataset.level,"
                " document.getElementById('font-file').files[0].name]")
    t.check("a collection cut short: one Chinese line names it, the file box keeps the font in use",
            said == ["无法把 cut.ttc 用作字库: 不是字库图像, 也不是可用的字体文件", "error", "uming.ttc"],
            json.dumps(said, ensure_ascii=False))
    # A face the collection lacks: a Chinese error naming the file, and nothing to save.
    before = p.counter("exported")
    p.js("(() => { const e = document.getElementById('face'); e.value = 99;"
         " e.dispatchEvent(new Event('input', {bubbles: true})); })()")
    b.wait_for(f"Number(document.body.dataset.exported || 0) > {before}", 30)
    said = p.js("[document.getElementById('export-status').textContent,"
                " document.getElementById('export-status').dataset.level, document.getElementById('download').disabled]")
    t.check("a face the collection lacks: a Chinese error", said == [
        "无法用 uming.ttc 导出: 这个文件里没有第 99 号字体 (字体序号从 0 起)", "error", True],
        json.dumps(said, ensure_ascii=False))
    p.js("window.beforeForget = true")
    p.b.click("#forget")
    b.wait_for("!window.beforeForget && document.body?.hasAttribute('data-ready')")


def c_text(data):
    """Bytes as the export's copy gives a binary: C initialiser text, 16 a line, CR LF."""
    lines = ["".join(f"0x{v:02X}," for v in data[i:i + 16]) for i in range(0, len(data), 16)]
    return "".join(line + "\r\n" for line in lines).encode()


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build-web").resolve()
    dist = build / "dist"
    shots = build / "test"
    shots.mkdir(exist_ok=True)
    everything = subprocess.run([str(build / "native" / "quorvel_allchars")], capture_output=True,
                                check=True).stdout.decode()
    axe = (build / "npm" / "node_modules" / "axe-core" / "axe.min.js").read_text(encoding="utf-8")
    t = Checks()
    server = StaticServer(dist)
    with Browser() as b:
        b.call("Browser.grantPermissions", browser=True, origin=server.url.rstrip("/"),
               permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        p = Page(b, build, server)

        # ?text= fills the box and generates at load, as the window's command line does.
        b.navigate(server.url + "?text=" + "%E6%B1%89%E5%AD%97")
        t.check("?text= fills the input box", p.js("document.getElementById('text1').value") == "汉字")
        selection = "(() => { const e = document.getElementById('text1'); return [e.selectionStart, e.selectionEnd]; })()"
        p.b.click("#text1")
        first = p.js(selection)
        p.b.click("#text1")
        t.check("the first click into the input box selects all of it, the next places the caret",
                first == [0, 2] and p.js(selection)[0] == p.js(selection)[1], f"{first}, {p.js(selection)}")
        for panel in PANELS:
            want = digest(p.cli(["--panel", panel], "汉字"))
            got = p.copied(panel)
            t.check(f"?text=汉字: copied {panel} is quorvel-cli's", got == want, f"{got} != {want}")

        # The generate command, and what each copy button puts on the clipboard.
        for name, text, how in PANEL_CASES + [("every GBK character", everything, "click")]:
            p.generate(text, how)
            for panel in PANELS:
                want = digest(p.cli(["--panel", panel], text))
                got = p.copied(panel)
                t.check(f"{name} ({how}): copied {panel}", got == want, f"{got} != {want}")

        # Nothing selected: the glyph texts and the input box are emptied, the code list stays.
        p.generate("汉字")
        codes = p.copied("codes")
        p.generate("abc 123")
        t.check("no character: glyph texts emptied",
                [p.copied("horizontal"), p.copied("vertical")] == [digest(b"")] * 2)
        t.check("no character: code list kept", p.copied("codes") == codes)
        t.check("no character: input box emptied", p.js("document.getElementById('text1').value") == "")

        # ?text= with nothing to select: the window's empty selection at start-up.
        b.navigate(server.url + "?text=abc")
        t.check("?text=abc: input box emptied, glyph texts empty",
                p.js("document.getElementById('text1').value") == ""
                and [p.copied("horizontal"), p.copied("vertical")] == [digest(b"")] * 2)

        # The preview: one glyph's dots, yellow set and red clear, and the scroll bar.
        b.navigate(server.url + "?text=%E6%B1%89")
        got, want = p.dot_colours([BLOCK_LEFT_1]), p.glyph_colours("汉")
        t.check("preview of 汉: every dot's colour", got == want,
                f"{sum(a != b for a, b in zip(got, want))} of 256 dots differ")
        t.check("preview: black dot borders", p.js("""Array.from(document.getElementById('preview')
            .getContext('2d').getImageData(Math.round(4042.5 / 15), 15, 1, 1).data.slice(0, 3)).join()""") == "0,0,0")
        t.check("one character: no scroll bar", p.js("document.getElementById('hscroll1').hidden"))
        # A press on a dot paints it red; the next command repaints the glyph.
        set_dot = next(i for i, colour in enumerate(want) if colour == [255, 255, 0])
        r, c = divmod(set_dot, 16)
        box = p.js("(() => { const r = document.getElementById('preview').getBoundingClientRect(); return [r.left, r.top]; })()")
        x, y = box[0] + (BLOCK_LEFT_1 + COLUMN_OFFSETS[c]) / 15 + 3, box[1] + ROW_TOPS[r] / 15 + 3
        b.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
        b.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", clickCount=1)
        b.wait_for(f"(() => {{ const d = document.getElementById('preview').getContext('2d')"
                   f".getImageData({round(x - box[0])}, {round(y - box[1])}, 1, 1).data; return d[1] === 0; }})()", 10)
        got = p.dot_colours([BLOCK_LEFT_1])
        t.check("a press on a set dot paints that dot red, and no other",
                got == [[255, 0, 0] if i == set_dot else colour for i, colour in enumerate(want)])
        p.generate("一二三四五六七八")
        t.check("eight characters: scroll bar 1..2",
                p.js("(() => { const s = document.getElementById('hscroll1');"
                     " return !s.hidden && s.min === '1' && s.max === '2' && s.value === '1'; })()"))
        p.js("(() => { const s = document.getElementById('hscroll1'); s.value = 2;"
             " s.dispatchEvent(new Event('input')); })()")
        time.sleep(0.3)
        got = p.dot_colours([BLOCK_LEFT_7 + BLOCK_PITCH * k for k in range(7)])
        want = sum((p.glyph_colours(c) for c in "二三四五六七八"), [])
        t.check("scroll position 2 shows characters 2 to 8", got == want)

        # Export: the download and the live output are quorvel-cli's with the same options.
        p.generate(EXPORT_TEXT)
        for choices, must in EXPORT_CASES:
            p.choose(choices)
            args = json.loads(p.js("document.body.dataset.exportArgs"))
            label = " ".join(must)
            t.check(f"export {label}: the command line holds it", holds(args, must), " ".join(args))
            want = p.cli(p.native_fonts(args), EXPORT_TEXT)
            name, got = p.download()
            t.check(f"export {label}: downloaded {name}", got == want, f"{digest(got)} != {digest(want)}")
            fmt = args[args.index("--format") + 1]
            saved = (choices.get("name", "hz") if fmt in ("c", "h", "asm") else "glyphs") + (
                ".asm" if "sdcc" in args and fmt == "asm" else SUFFIXES[fmt])
            t.check(f"export {label}: saved as {saved}", name == saved, name)
            if fmt != "bin":
                encoding = "gbk" if "gbk" in args else "utf-8"
                live = p.page_bytes("document.getElementById('export-output').value")
                expect = digest(want.decode(encoding).replace("\r\n", "\n").encode())
                t.check(f"export {label}: live output", live == expect, f"{live} != {expect}")
        # The export's copy button: the whole output, a binary's as C text.
        for choices in ({"format": "c"}, {"format": "bin"}, {"encoding": "gbk"}):
            p.choose(choices)
            args = json.loads(p.js("document.body.dataset.exportArgs"))
            want = p.cli(p.native_fonts(args), EXPORT_TEXT)
            want = c_text(want) if choices.get("format") == "bin" else want.decode(
                choices.get("encoding", "utf-8")).encode()
            t.check(f"export-copy {choices}: the whole output", p.copied("export") == digest(want))
        p.choose({"format": "c", "controller": "ssd1306"})
        preset = "['controller', 'scan', 'bit-order'].map((id) => document.getElementById(id).value)"
        t.check("export: the ssd1306 preset sets pages, lsb", p.js(preset) == ["ssd1306", "pages", "lsb"], p.js(preset))
        p.js("(() => { const e = document.getElementById('scan'); e.value = 'rows';"
             " e.dispatchEvent(new Event('change', {bubbles: true})); })()")
        t.check("export: a scan chosen by hand that is not the preset's leaves it (自定)",
                p.js(preset)[:2] == ["", "rows"], p.js(preset))
        p.choose({"format": "u8g2"})
        t.check("export: proportional advances are not offered for a font image",
                p.js("document.getElementById('proportional').disabled"))
        p.choose({"format": "c", "name": "2bad"})
        t.check("export: a name that is no C identifier is refused, with the reason",
                p.js("document.getElementById('download').disabled")
                and p.js("document.getElementById('export-status').textContent") != "")
        p.choose({})

        # The user's own font file: a wrong one is refused in the status line, in
        # Chinese and as an error, and the file box goes back to the font in use;
        # a right one is used.
        bad = shots / "short.GBK"
        bad.write_bytes(b"\0" * 100)
        own = shots / "ALLSET.GBK"
        own.write_bytes(b"\xff" * 766080)
        document = b.call("DOM.getDocument")["root"]["nodeId"]
        node = b.call("DOM.querySelector", nodeId=document, selector="#font-file")["nodeId"]
        status = "document.getElementById('status')"
        # Once the service worker has fetched every file, the page's own fetches alone.
        p.js("navigator.serviceWorker.ready.then(() => 0)")
        drawing = lambda: sum(f.startswith("quorvel-draw") for f in server.requested)  # noqa: E731
        drawing_before = drawing()
        b.call("DOM.setFileInputFiles", nodeId=node, files=[str(bad)])
        b.wait_for(f"{status}.dataset.level === 'error'")
        said = p.js(f"{status}.textContent")
        t.check("wrong font file: one Chinese line in the status names it and its length",
                said == "无法把 short.GBK 用作字库: 长度 100 字节不是任何字库图像的长度, 也不是字体文件"
                and p.js(f"getComputedStyle({status}).color") != "rgb(0, 0, 0)"
                and not p.js("document.getElementById('warning').open"), said)
        t.check("wrong font file: the file box is empty again",
                p.js("document.getElementById('font-file').files.length") == 0)
        t.check("wrong font file: refused without loading the drawing module", drawing() == drawing_before,
                f"{drawing() - drawing_before} requests")
        b.call("DOM.setFileInputFiles", nodeId=node, files=[str(own)])
        b.wait_for("document.getElementById('font-name').textContent === 'ALLSET.GBK'")
        b.call("DOM.setFileInputFiles", nodeId=node, files=[str(bad)])
        b.wait_for(f"{status}.dataset.level === 'error'")
        t.check("wrong font file after a right one: the file box shows the right one",
                p.js("document.getElementById('font-file').files[0].name") == "ALLSET.GBK")
        # A file dropped onto the page is taken the same way.
        box = p.js("(() => { const e = document.getElementById('codes'); e.scrollIntoView({block: 'center'});"
                   " const r = e.getBoundingClientRect();"
                   " return [r.left + 20, r.top + 10]; })()")
        drag = {"items": [], "files": [str(bad)], "dragOperationsMask": 1}
        p.js(f"{status}.textContent = ''")
        for kind in ("dragEnter", "dragOver", "drop"):
            b.call("Input.dispatchDragEvent", type=kind, x=box[0], y=box[1], data=drag)
        b.wait_for(f"{status}.textContent.includes('short.GBK')")
        t.check("a dropped font file is read", True)
        p.generate("汉字")
        want = digest(p.cli(["--panel", "horizontal"], "汉字", font=own))
        t.check("own font file: the panels use it", p.copied("horizontal") == want)
        p.choose({"format": "bin"})
        _, got = p.download()
        want = p.cli(["--format", "bin", "--font", str(own)], "汉字")
        t.check("own font file: the export uses it", got == want, f"{digest(got)} != {digest(want)}")

        # The font and the choices are kept for the next visit, until forgotten.
        p.choose({"format": "h", "name": "kept"})
        b.navigate(server.url)
        kept = "[document.getElementById('font-name').textContent, document.getElementById('export-format').value," \
               " document.getElementById('name').value, document.getElementById('font-file-name').textContent]"
        t.check("the next visit has the font and the choices", p.js(kept) == ["ALLSET.GBK", "h", "kept", "ALLSET.GBK"],
                json.dumps(p.js(kept), ensure_ascii=False))
        p.js("window.beforeForget = true")
        p.b.click("#forget")
        b.wait_for("!window.beforeForget && document.body?.hasAttribute('data-ready')")
        b.navigate(server.url)
        t.check("forgotten: the default font and choices again", p.js(kept)[:3] == ["HZK16.GBK", "panels", "hz"],
                json.dumps(p.js(kept), ensure_ascii=False))

        b.navigate(server.url + "?text=%E6%B1%89%E5%AD%97%E5%AD%97%E6%A8%A1")
        b.wait_for("Number(document.body.dataset.exported || 0) > 0")
        errors = b.call("Page.getInstallabilityErrors")["installabilityErrors"]
        t.check("installable as an app", errors == [], json.dumps(errors, ensure_ascii=False))
        b.screenshot(shots / "page.png")
        print(f"screenshot: {shots / 'page.png'}")

        check_pictures(t, b, p, shots)
        check_drawn_font(t, b, p, everything)
        check_layout(t, b, p, server, shots, axe)
        check_update_on_next_load(t, b, p, server, dist)

        # Offline: once the service worker holds the page, a reload needs no server.
        b.wait_for("navigator.serviceWorker.controller !== null", 30)
        server.stop()
        try:
            b.navigate(server.url + "?text=%E5%AD%97%E6%A8%A1")
            want = digest(p.cli(["--panel", "codes"], "字模"))
            t.check("offline reload: the page works", p.copied("codes") == want)
        except CdpError as e:
            t.check("offline reload: the page works", False, str(e))
        finally:
            server.start()

    check_drawn_font_without_threads(t, build, everything)

    if t.failed:
        print(f"{len(t.failed)} failed: {', '.join(t.failed)}")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
