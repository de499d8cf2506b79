#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page against its goals and against native quorvel-cli: load to ready on
loopback with a fresh profile each time, the generate command at 1, 1,000 and
21,791 characters (click to the three boxes filled and a frame shown), the
export, the drawing module's load with the first 24-dot glyph of AR PL UMing,
all 6,763 GB2312 hanzi drawn from it at 24 in the page (on threads, the page
cross-origin isolated as its server says; and on one thread, not isolated)
against quorvel-cli,
and the sizes of the modules' files raw and gzipped.

Usage: web_bench.py [BUILD_WEB] [--runs N]   (after tools/web/build.sh)"""

import argparse
import gzip
import json
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))
from cdp import Browser, StaticServer  # noqa: E402

READY_GOAL_MS = 300
FILL_GOAL_MS = 150
WASM_GOAL_GZ = 200 * 1024
DRAW_LOAD_GOAL_MS = 300
DRAW_RATIO_GOAL = 3
UMING = Path("/usr/share/fonts/truetype/arphic/uming.ttc")
# GB2312's hanzi: rows 0xB0-0xF7, trail bytes 0xA1-0xFE, less the five empty
# places at the end of row 0xD7.
GB2312_HANZI = "".join(bytes([lead, trail]).decode("gb2312") for lead in range(0xB0, 0xF8)
                       for trail in range(0xA1, 0xFF) if not (lead == 0xD7 and trail > 0xF9))


def median(values):
    return statistics.median(values)


# Resolves once the page's thread has run no task over 50 ms for 300 ms on end,
# with the longest task it saw meanwhile.
SETTLE = """new Promise((resolve) => {
    let longest = 0, timer = 0;
    const quiet = () => { clearTimeout(timer); timer = setTimeout(() => { o.disconnect(); resolve(longest); }, 300); };
    const o = new PerformanceObserver((list) => {
        for (const e of list.getEntries()) longest = Math.max(longest, e.duration);
        quiet();
    });
    o.observe({ type: 'longtask' });
    quiet();
})"""


def page_generate(b, text):
    """One click on 生成字模 once the box holds the text and the page is idle: the
    page's own time from the click to the boxes filled and a frame shown. Also
    the longest task that putting the text in the input box cost the page."""
    before = int(b.evaluate("document.body.dataset.generated || 0"))
    # The browser lays the input line out (shaping every character) only when
    # something needs it, such as the click's hit test; that is the box's
    # cost of holding the text, paid once it is typed or pasted, so it is
    # forced and waited out here, and reported on its own.
    start = time.perf_counter()
    b.evaluate(f"document.getElementById('text1').value = {json.dumps(text)}; document.getElementById('text1').scrollWidth")
    # A headless browser paints only when asked; a screenshot makes it paint the line now.
    b.call("Page.captureScreenshot", format="jpeg", quality=10)
    b.evaluate(SETTLE)
    typing = (time.perf_counter() - start) * 1000 - 300
    b.click("#command1")
    b.wait_for(f"Number(document.body.dataset.generated || 0) > {before}", 60)
    return float(b.evaluate("document.body.dataset.generateMs")), typing


def native_generate(cli, font, text, runs, args=()):
    """quorvel-cli as a whole process, its output (the three panels) into a file."""
    data = text.encode()
    times = []
    with tempfile.TemporaryFile() as out:
        for _ in range(runs):
            out.seek(0)
            start = time.perf_counter()
            subprocess.run([cli, "--font", font, *args], input=data, stdout=out, check=True)
            times.append((time.perf_counter() - start) * 1000)
    return median(times)


def set_export(b, **values):
    """Sets export controls by id and waits for the export they start; its time in the page."""
    before = int(b.evaluate("document.body.dataset.exported || 0"))
    b.evaluate(f"""(() => {{ for (const [id, v] of Object.entries({json.dumps(values)})) {{
        const e = document.getElementById(id); e.value = v;
        e.dispatchEvent(new Event(e.tagName === 'SELECT' ? 'change' : 'input', {{bubbles: true}})); }} }})()""")
    b.wait_for(f"Number(document.body.dataset.exported || 0) > {before}", 120)
    return float(b.evaluate("document.body.dataset.exportMs"))


def drawing(server, cli, runs):
    """The drawing module: from the font given (the file read, the module
    fetched, compiled and started, the font opened) to the first 24-dot
    glyph's export shown, with a fresh profile each time, and the part of it
    until the worker has taken the font; then all GB2312 hanzi at 24 in the
    page and by quorvel-cli."""
    loads, taken = [], []
    for _ in range(runs):
        with Browser() as b:
            b.navigate(server.url + "?text=%E6%B1%89")
            b.evaluate("document.getElementById('size').value = 24; 0")
            node = b.call("DOM.querySelector", nodeId=b.call("DOM.getDocument")["root"]["nodeId"],
                          selector="#font-file")["nodeId"]
            b.call("DOM.setFileInputFiles", nodeId=node, files=[str(UMING)])
            b.wait_for("document.body.dataset.fontShownMs", 60)
            status = b.evaluate("document.getElementById('export-status').textContent")
            if "24×24" not in status:
                sys.exit(f"web_bench.py: the drawn font's first export says {status!r}")
            loads.append(float(b.evaluate("document.body.dataset.fontShownMs")))
            taken.append(float(b.evaluate("document.body.dataset.fontMs")))
    native = native_generate(cli, str(UMING), GB2312_HANZI, runs, ["--size", "24", "--format", "bin"])
    return median(loads), median(taken), all_hanzi(server, runs), native


def all_hanzi(server, runs):
    """All GB2312 hanzi at 24 from AR PL UMing, exported in the page (median):
    on threads where the server isolates the page, on one thread otherwise."""
    with Browser() as b:
        b.navigate(server.url)
        if b.evaluate("crossOriginIsolated") != server.isolated:
            sys.exit("web_bench.py: the page's isolation is not the server's")
        node = b.call("DOM.querySelector", nodeId=b.call("DOM.getDocument")["root"]["nodeId"],
                      selector="#font-file")["nodeId"]
        b.call("DOM.setFileInputFiles", nodeId=node, files=[str(UMING)])
        b.wait_for("document.getElementById('export-font-name').textContent.startsWith('uming')", 60)
        b.evaluate(f"document.getElementById('text1').value = {json.dumps(GB2312_HANZI)}; 0")
        set_export(b, size=24)
        return median(set_export(b, **{"export-format": "bin"}) for _ in range(runs))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("build", nargs="?", default="build-web", type=Path)
    ap.add_argument("--runs", type=int, default=7)
    a = ap.parse_args()
    build = a.build.resolve()
    dist = build / "dist"
    cli = str(build / "native" / "quorvel-cli")
    font = str(dist / "HZK16.GBK")
    everything = subprocess.run([str(build / "native" / "quorvel_allchars")], capture_output=True,
                                check=True).stdout.decode()

    print("sizes (bytes, raw / gzip -9):")
    for name in ("quorvel.wasm", "quorvel.js", "quorvel-draw.wasm", "quorvel-draw.js", "quorvel-draw-mt.wasm",
                 "quorvel-draw-mt.js", "quorvel-draw-mt.worker.js", "worker.js", "app.js",
                 "export.js", "picture.js", "textpanel.js", "store.js", "index.html", "style.css"):
        raw = (dist / name).read_bytes()
        print(f"  {name:25} {len(raw):9,} / {len(gzip.compress(raw, 9)):8,}")
    wasm_gz = len(gzip.compress((dist / "quorvel.wasm").read_bytes(), 9))

    # Served as a host set up for the page's threads (cross-origin isolated
    # from the first load); the drawing without them is measured besides.
    server = StaticServer(dist, isolated=True)
    ready = []
    for _ in range(a.runs):
        with Browser() as b:
            b.navigate(server.url + "?text=%E6%B1%89%E5%AD%97")
            ready.append(float(b.evaluate("document.body.dataset.readyMs")))
    print(f"load to ready, ?text=汉字, fresh profile: median {median(ready):.0f} ms"
          f" (min {min(ready):.0f}, max {max(ready):.0f}; goal {READY_GOAL_MS})")

    results = {}
    with Browser() as b:
        b.navigate(server.url)
        for count in (1, 1000, len(everything)):
            # Two different texts of the same length in turn, so that every run changes the boxes.
            texts = [everything[:count], everything[::-1][:count]]
            page_generate(b, texts[1])  # warm: the fonts of the text box and the module's memory
            runs = [page_generate(b, texts[i % 2]) for i in range(a.runs)]
            native = native_generate(cli, font, texts[0], a.runs)
            results[count] = (median(r[0] for r in runs), max(r[0] for r in runs), native,
                              max(r[1] for r in runs))
    print("generate: page click to boxes shown (median, max) vs native quorvel-cli whole process (median);")
    print("and the time the input box takes to lay the text out and settle:")
    for count, (page, worst, native, typing) in results.items():
        print(f"  {count:6,} characters: page {page:7.1f} ms (max {worst:6.1f}), native {native:6.1f} ms,"
              f" ratio {page / native:5.1f}; input box {typing:6.0f} ms")

    # The export of every character: the worker's run of quorvel-cli's command
    # and the output shown, against the native process.
    exports = {}
    with Browser() as b:
        b.navigate(server.url)
        b.evaluate(f"document.getElementById('text1').value = {json.dumps(everything)}; 0")
        for fmt in ("c", "bin"):
            times = []
            for i in range(a.runs):
                before = int(b.evaluate("document.body.dataset.exported || 0"))
                b.evaluate(f"(() => {{ const f = document.getElementById('export-format'); f.value = '{fmt}';"
                           " document.getElementById('invert').checked = " + ("true" if i % 2 else "false") + ";"
                           " f.dispatchEvent(new Event('change', {bubbles: true})); })()")
                b.wait_for(f"Number(document.body.dataset.exported || 0) > {before}", 60)
                times.append(float(b.evaluate("document.body.dataset.exportMs")))
            exports[fmt] = (median(times), native_generate(cli, font, everything, a.runs, ["--format", fmt]))
    print(f"export of all {len(everything):,} characters (median): page worker and output shown vs native process:")
    for fmt, (page, native) in exports.items():
        print(f"  --format {fmt:4}: page {page:7.1f} ms, native {native:6.1f} ms, ratio {page / native:5.1f}")

    draw_load, draw_taken, draw_page, draw_native = drawing(server, cli, a.runs)
    one_thread = all_hanzi(StaticServer(dist), a.runs)
    print(f"drawing module: font given to first 24-dot glyph shown (median) {draw_load:.0f} ms,"
          f" of which the font taken by the worker {draw_taken:.0f} ms;")
    print(f"  all {len(GB2312_HANZI):,} GB2312 hanzi at 24 from {UMING.name}: page {draw_page:.0f} ms on threads"
          f" (cross-origin isolated), {one_thread:.0f} ms on one thread (not isolated);"
          f" native {draw_native:.0f} ms; ratios {draw_page / draw_native:.1f}, {one_thread / draw_native:.1f}")

    print("goals:")
    print(f"  ready <= {READY_GOAL_MS} ms: {median(ready):.0f} ms {'met' if median(ready) <= READY_GOAL_MS else 'MISSED'}")
    print(f"  wasm < 200 KB gzipped: {wasm_gz / 1024:.0f} KB {'met' if wasm_gz < WASM_GOAL_GZ else 'MISSED'}")
    print(f"  drawing module and first glyph <= {DRAW_LOAD_GOAL_MS} ms: {draw_load:.0f} ms"
          f" {'met' if draw_load <= DRAW_LOAD_GOAL_MS else 'MISSED'}")
    print(f"  GB2312 hanzi at 24 <= {DRAW_RATIO_GOAL}x native: {draw_page / draw_native:.1f}x"
          f" {'met' if draw_page <= DRAW_RATIO_GOAL * draw_native else 'MISSED'}")
    fill = results[len(everything)][0]
    print(f"  {len(everything):,} characters filled <= {FILL_GOAL_MS} ms: {fill:.0f} ms"
          f" {'met' if fill <= FILL_GOAL_MS else 'MISSED'}")


if __name__ == "__main__":
    main()
