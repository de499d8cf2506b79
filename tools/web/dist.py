#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the page together in one folder that any static server can serve:
the page's files, the module, the font images, the app icons and the
service worker with the list of files it keeps for offline use.

The folder is made beside the target and then swapped in, so that a server
pointed at the target never sees half of a build."""

import argparse
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

ICON_SIZES = (192, 512)


def glyph_rows(cli, font, char):
    """The 16 rows of a character's glyph, as quorvel-cli's horizontal panel gives them."""
    out = subprocess.run([cli, "--font", font, "--panel", "horizontal", char],
                         check=True, capture_output=True).stdout.decode()
    data = [int(h, 16) for h in re.findall(r"0x([0-9A-F]{2})", out)]
    if len(data) != 32:
        sys.exit(f"dist.py: no glyph for {char} from {cli}")
    return [data[2 * r] << 8 | data[2 * r + 1] for r in range(16)]


def png(width, height, pixel):
    """A truecolour PNG; pixel(x, y) gives (r, g, b)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def icon(rows, size):
    """The window's icon scheme, 32 cells: a navy bezel, a green panel with a
    black edge and the glyph in yellow dots, each cell size/32 pixels."""
    cell = size // 32

    def pixel(x, y):
        cx, cy = x // cell, y // cell
        if cx < 2 or cy < 2 or cx > 29 or cy > 29:
            return (0, 0, 128)
        if cx in (2, 29) or cy in (2, 29):
            return (0, 0, 0)
        r, c = cy - 8, cx - 8
        if 0 <= r < 16 and 0 <= c < 16 and rows[r] & (0x8000 >> c):
            return (255, 255, 0)
        return (0, 128, 0)

    return png(size, size, pixel)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--page", required=True, type=Path, help="the page's sources (web/page)")
    ap.add_argument("--module", required=True, type=Path, action="append",
                    help="a folder with a module's .js and .wasm (quorvel, quorvel-draw, quorvel-draw-mt); repeatable")
    ap.add_argument("--fonts", required=True, type=Path, help="folder with HZK16.GBK (and ASC16)")
    ap.add_argument("--cli", required=True, help="a native quorvel-cli, for the icon's glyph")
    ap.add_argument("--root", required=True, type=Path, help="the source tree, for the licence texts")
    ap.add_argument("--out", required=True, type=Path)
    a = ap.parse_args()

    out = a.out.resolve()
    work = out.with_name(out.name + ".new")
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)

    for f in sorted(a.page.iterdir()):
        if f.is_file() and f.name != "sw.js":
            shutil.copy2(f, work / f.name)
    for folder in a.module:
        for f in sorted(folder.glob("quorvel*.*")):
            if f.suffix in (".js", ".wasm"):
                shutil.copy2(f, work / f.name)
    font = a.fonts / "HZK16.GBK"
    shutil.copy2(font, work / font.name)
    if (a.fonts / "ASC16").is_file():
        shutil.copy2(a.fonts / "ASC16", work / "ASC16")

    # Our licence and the notices with every copy, the font's terms beside the font.
    for f in (a.root / "LICENSE", a.root / "THIRD-PARTY-NOTICES", a.root / "licences" / "UNIFONT-TERMS.txt",
              a.root / "licences" / "FTL.txt",
              a.root / "licences" / "GPL-2.txt"):
        shutil.copy2(f, work / f.name)

    rows = glyph_rows(a.cli, str(font), "汉")
    for size in ICON_SIZES:
        (work / f"icon-{size}.png").write_bytes(icon(rows, size))

    files = sorted(p.name for p in work.iterdir())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (work / name).read_bytes())
    sw = (a.page / "sw.js").read_text(encoding="utf-8")
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
    (work / "sw.js").write_text(sw, encoding="utf-8")

    old = out.with_name(out.name + ".old")
    shutil.rmtree(old, ignore_errors=True)
    if out.exists():
        os.rename(out, old)
    os.rename(work, out)
    shutil.rmtree(old, ignore_errors=True)
    print(out)


if __name__ == "__main__":
    main()
