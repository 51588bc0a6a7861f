#!/usr/bin/python3
"""vellumix-cli --html --size against headless Chromium: each file of a table, made here, is
loaded by the browser (naturalWidth x naturalHeight) and read by the program, which must write
exactly that size, or no size and a warning. Rows marked sized must get a size. The files: SVG
roots with every kind of length, JPEG, PNG and WebP photos with an EXIF orientation, and AVIF
images rotated, mirrored and cropped by their properties (made by avifenc, when it is there).

usage: size_browser_test.py VELLUMIX-CLI SCRATCH-FOLDER
"""
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys

import headless
import zlib

CLI, SCRATCH = os.path.abspath(sys.argv[1]), sys.argv[2]
browser = headless.find_browser()
if browser is None:
    print("skipped: needs chromium")
    sys.exit(77)
shutil.rmtree(SCRATCH, ignore_errors=True)
os.makedirs(SCRATCH)


def run_page(script):
    """The JSON the page's script puts in its result, after Chromium has loaded it."""
    page = os.path.join(SCRATCH, "page.html")
    with open(page, "w") as f:
        f.write('<!DOCTYPE html><meta charset="utf-8"><title>t</title><pre id="result"></pre>'
                "<script>" + script + "</script>")
    return headless.page_result(browser, SCRATCH, page)


def exif(orientation, big_endian=True):
    """A TIFF header and one IFD holding the orientation."""
    e = ">" if big_endian else "<"
    return ((b"MM" if big_endian else b"II") + struct.pack(e + "HI", 42, 8)
            + struct.pack(e + "HHHIHHI", 1, 0x0112, 3, 1, orientation, 0, 0))


def jpeg(width, height, orientation=None):
    """A real baseline JPEG, grey: one component, every block a DC of 0 and an end of block, in
    Huffman tables of one code each."""
    def segment(marker, body):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body
    out = b"\xff\xd8"
    if orientation is not None:
        out += segment(0xE1, b"Exif\0\0" + exif(orientation))
    out += segment(0xDB, b"\x00" + b"\x01" * 64)
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    out += segment(0xC4, b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00")  # DC: category 0 is "0"
    out += segment(0xC4, b"\x10" + b"\x01" + b"\x00" * 15 + b"\x00")  # AC: end of block is "0"
    out += segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    blocks = -(-width // 8) * -(-height // 8)
    bits = "00" * blocks
    bits += "1" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return out + data.replace(b"\xff", b"\xff\x00") + b"\xff\xd9"


def png(width, height, orientation=None):
    """A real PNG, one grey pixel repeated, with an eXIf chunk when there is an orientation."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\x00" + b"\x80\x80\x80" * width for _ in range(height))
    head = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    if orientation is not None:
        head += chunk(b"eXIf", exif(orientation))
    return b"\x89PNG\r\n\x1a\n" + head + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def webp_with_exif(plain, width, height, orientation):
    """The WebP made extended (when it is not yet), with its EXIF flag set and an EXIF chunk after
    the image."""
    def chunk(kind, data):
        return kind + struct.pack("<I", len(data)) + data + b"\0" * (len(data) % 2)
    chunks = plain[12:]
    if chunks[:4] == b"VP8X":
        flags = bytes([chunks[8] | 0x08])
        chunks = chunks[:8] + flags + chunks[9:]
    else:
        vp8x = (struct.pack("<I", 0x08) + struct.pack("<I", width - 1)[:3]
                + struct.pack("<I", height - 1)[:3])
        chunks = chunk(b"VP8X", vp8x) + chunks
    body = b"WEBP" + chunks + chunk(b"EXIF", exif(orientation, False))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def svg(attributes):
    return ('<svg xmlns="http://www.w3.org/2000/svg" %s><rect width="5" height="5"/></svg>'
            % attributes).encode()


# The file's name, its bytes, and whether the program must write a size for it.
rows = [
    ("plain.svg", svg('width="10" height="20"'), True),
    ("fraction.svg", svg('width="10.5" height="10.5" viewBox="0 0 21 21"'), True),
    ("fractions.svg", svg('width="10.49" height="0.5"'), True),
    ("below-half.svg", svg('width="0.4" height="3"'), False),
    ("no-height.svg", svg('width="48" viewBox="0 0 24 24"'), True),
    ("no-width.svg", svg('height="48" viewBox="0 0 24 12"'), True),
    ("ratio-rounded.svg", svg('width="10" viewBox="0 0 3 1"'), True),
    ("em.svg", svg('width="2em" height="24" viewBox="0 0 24 24"'), True),
    ("rem.svg", svg('width="2rem" height="1.5EM"'), True),
    ("em-styled.svg", svg('width="2em" height="24" style="font-size: 20px"'), False),
    ("ex.svg", svg('width="2ex" height="24"'), False),
    ("cm.svg", svg('width="10cm" height="24" viewBox="0 0 24 24"'), True),
    ("mm-in.svg", svg('width="10mm" height="1in"'), True),
    ("pt-pc.svg", svg('width="12pt" height="3pc"'), True),
    ("q.svg", svg('width="40q" height="10PX"'), True),
    ("exponent.svg", svg('width="1e2" height="24" viewBox="0 0 24 24"'), True),
    ("exponents.svg", svg('width="1.5E1" height="2e+1"'), True),
    ("point.svg", svg('width=".5e1" height=" 10 "'), True),
    ("plus.svg", svg('width="+10" height="10"'), True),
    ("reference.svg", svg('width="&#52;8" height="24" viewBox="0 0 10 10"'), True),
    ("hex-reference.svg", svg('width="&#x34;8" height="2&#52;"'), True),
    ("percent.svg", svg('width="50%" height="24" viewBox="0 0 10 10"'), True),
    ("percents.svg", svg('width="100%" height="100%" viewBox="0 0 10 20"'), True),
    ("auto.svg", svg('width="auto" height="10" viewBox="0 0 20 10"'), True),
    ("view-box.svg", svg('viewBox="0 0 24 12"'), True),
    ("tall-view-box.svg", svg('viewBox="0 0 10.5 20.4"'), True),
    ("nothing.svg", svg(""), True),
    ("one-side.svg", svg('width="30"'), True),
    ("bad-view-box.svg", svg('width="30" viewBox="0 0 0 0"'), True),
    ("bad-height.svg", svg('width="10" height="10."'), False),
    ("negative.svg", svg('width="-5" height="10"'), False),
    ("zero.svg", svg('width="0" height="10"'), False),
    ("vw.svg", svg('width="10vw" height="10"'), False),
    ("calc.svg", svg('width="calc(10px + 5px)" height="10"'), False),
    ("plain.jpg", jpeg(40, 20), True),
    ("plain.png", png(40, 20), True),
]
for o in range(1, 9):
    rows.append(("orientation-%d.jpg" % o, jpeg(40, 20, o), True))
for o in (1, 6, 8):
    rows.append(("orientation-%d.png" % o, png(40, 20, o), True))

# WebP from the browser's own encoder, given an orientation afterwards.
made = run_page("""
const c = document.createElement("canvas");
c.width = 40; c.height = 20;
c.getContext("2d").fillRect(0, 0, 10, 10);
document.getElementById("result").textContent = JSON.stringify(c.toDataURL("image/webp"));
""")
plain_webp = base64.b64decode(made.split(",", 1)[1])
rows.append(("plain.webp", plain_webp, True))
for o in (1, 6):
    rows.append(("orientation-%d.webp" % o, webp_with_exif(plain_webp, 40, 20, o), True))

# AVIF with its transforms, from avifenc.
avifenc = shutil.which("avifenc")
if avifenc:
    source = os.path.join(SCRATCH, "source.png")
    with open(source, "wb") as f:
        f.write(png(40, 20))
    for name, args in (("plain", []), ("irot-1", ["--irot", "1"]), ("irot-2", ["--irot", "2"]),
                       ("irot-3", ["--irot", "3"]), ("imir-0", ["--imir", "0"]),
                       ("clap", ["--crop", "4,2,30,12"]),
                       ("clap-irot", ["--crop", "4,2,30,12", "--irot", "1"])):
        target = os.path.join(SCRATCH, name + ".avif")
        subprocess.run([avifenc, "-s", "10", *args, source, target],
                       capture_output=True, check=True, timeout=60)
        with open(target, "rb") as f:
            rows.append((name + ".avif", f.read(), True))
else:
    print("skipped: the AVIF rows need avifenc (libavif-bin)")

files = os.path.join(SCRATCH, "files")
os.makedirs(files)
for name, data, _ in rows:
    with open(os.path.join(files, name), "wb") as f:
        f.write(data)

drawn = run_page("""
const names = NAMES;
Promise.all(names.map(n => new Promise(done => {
  const i = new Image();
  i.onload = () => done([i.naturalWidth, i.naturalHeight]);
  i.onerror = () => done(null);
  i.src = "files/" + n;
}))).then(r => { document.getElementById("result").textContent = JSON.stringify(r); });
""".replace("NAMES", json.dumps([r[0] for r in rows])))

failed = 0
if not isinstance(drawn, list) or len(drawn) != len(rows):
    print("FAIL: the browser answered for", "none" if not isinstance(drawn, list) else len(drawn), "of", len(rows), "rows")
    sys.exit(1)
for (name, _, sized), size in zip(rows, drawn):
    p = subprocess.run([CLI, "--html", "--size", name], cwd=files, capture_output=True, timeout=60)
    out, err = p.stdout.decode(), p.stderr.decode()
    written = re.search(r' width="(\d+)" height="(\d+)"', out)
    got = [int(written.group(1)), int(written.group(2))] if written else None
    if size is None or size[0] == 0 or size[1] == 0:
        size = None
    if got is None:
        warned = "no size written" in err
        if size is not None and (sized or not warned):
            print("FAIL: %s: no size written (warned: %s); Chromium draws %r" % (name, warned, size))
            failed += 1
    elif got != size:
        print("FAIL: %s: --size wrote %r; Chromium draws %r" % (name, got, size))
        failed += 1
if failed:
    sys.exit(1)
print("ok: %d files" % len(rows))
if not avifenc:
    sys.exit(77)  # the AVIF rows did not run
