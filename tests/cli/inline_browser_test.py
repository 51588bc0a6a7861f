#!/usr/bin/python3
"""A page and its stylesheet inlined by vellumix-cli --inline, then loaded by headless Chromium
with the asset folder gone: every image must load at its natural size and every font must load,
from the data URIs alone, an icon font's own stylesheet (Debian's fonts-elusive-icons) among them. The page also holds what --html --size and --css --class --size write,
which must draw at the size they say.

usage: inline_browser_test.py VELLUMIX-CLI SCRATCH-FOLDER
"""
import json
import os
import shutil
import struct
import subprocess
import sys

import headless
import zlib

CLI, SCRATCH = sys.argv[1], sys.argv[2]
browser = headless.find_browser()
font = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"
if browser is None or not os.path.exists(font):
    print("skipped: needs chromium and fonts-liberation")
    sys.exit(77)


def png(width, height):
    """A real PNG of that size, one grey pixel repeated."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\x00" + b"\x80\x80\x80" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


shutil.rmtree(SCRATCH, ignore_errors=True)
site = os.path.join(SCRATCH, "site")
os.makedirs(os.path.join(site, "assets"))
with open(os.path.join(site, "assets", "a.png"), "wb") as f:
    f.write(png(3, 2))
with open(os.path.join(site, "assets", "i.svg"), "w") as f:
    f.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'>"
            "<rect width='10' height='20' fill='red'/></svg>")
shutil.copy(font, os.path.join(site, "assets", "f.ttf"))
# An icon font as its makers ship it: ?v= and ?#iefix references, the .eot first.
icons = "/usr/share/fonts-elusive-icons"
if not os.path.isdir(icons):
    print("FAIL: missing", icons, "(fonts-elusive-icons)")
    sys.exit(1)
for part in ("css", "fonts"):
    shutil.copytree(os.path.join(icons, part), os.path.join(site, "icons", part))
with open(os.path.join(site, "site.css"), "w") as f:
    f.write("@font-face { font-family: T; src: url(assets/f.ttf) format('truetype'); }\n"
            "#b { width: 10px; height: 20px; background-image: url('assets/i.svg'); }\n")

def shape(*args):
    """What vellumix-cli writes for one file in a shape of its own."""
    p = subprocess.run([CLI, *args], cwd=site, capture_output=True, timeout=60)
    if p.returncode != 0:
        print("FAIL:", args, p.returncode, p.stderr.decode())
        sys.exit(1)
    return p.stdout.decode()


img_tag = shape("--html", "--size", "assets/a.png")
rule = shape("--css", "--class=c", "--size", "assets/i.svg")
with open(os.path.join(site, "page.html"), "w") as f:
    f.write("""<!DOCTYPE html><html><head><title>t</title><style>RULE</style>
<style>@font-face { font-family: U; src: url("assets/f.ttf"); }</style></head><body>
<img id=a src=assets/a.png><img id=s srcset="assets/i.svg 1x"><div id=b></div>
<div id=h>IMGTAG</div><div id=c class=c></div>
<p style="font-family: T">T</p><p style="font-family: U">U</p>
<pre id=result></pre>
<script>
async function probe() {
  const css = document.createElement("style");
  css.textContent = STYLESHEET;
  document.head.appendChild(css);
  await document.fonts.ready;
  const loaded = await Promise.all(["T", "U", "Elusive-Icons"].map(
      f => document.fonts.load("12px " + f)));
  const url = getComputedStyle(document.getElementById("b")).backgroundImage.slice(5, -2);
  const bg = new Image();
  await new Promise(done => { bg.onload = bg.onerror = done; bg.src = url; });
  const a = document.getElementById("a"), s = document.getElementById("s");
  const h = document.querySelector("#h img"), c = document.getElementById("c");
  const curl = getComputedStyle(c).backgroundImage.slice(5, -2);
  const cbg = new Image();
  await new Promise(done => { cbg.onload = cbg.onerror = done; cbg.src = curl; });
  document.getElementById("result").textContent = JSON.stringify({
    a: [a.naturalWidth, a.naturalHeight], s: [s.naturalWidth, s.naturalHeight],
    bg: [bg.naturalWidth, bg.naturalHeight], bgData: url.startsWith("data:"),
    html: [h.naturalWidth, h.naturalHeight, h.width, h.height],
    rule: [cbg.naturalWidth, cbg.naturalHeight, c.offsetWidth, c.offsetHeight],
    fonts: loaded.map(l => l.length), fontsData: [...document.fonts].map(f => f.status)});
}
window.onload = probe;
</script></body></html>
""".replace("RULE", rule).replace("IMGTAG", img_tag))
out = os.path.join(SCRATCH, "out")
os.makedirs(out)
for doc in ("site.css", "page.html", "icons/css/elusive-icons.css"):
    p = subprocess.run([CLI, "--inline", "-o", os.path.join(out, os.path.basename(doc)),
                        os.path.join(site, doc)],
                       cwd=site, capture_output=True, timeout=60)
    if p.returncode != 0:
        print("FAIL: --inline", doc, p.returncode, p.stderr.decode())
        sys.exit(1)
shutil.rmtree(site)  # the page has only what it holds itself

# The stylesheet goes into the page as a script's string, as a page would have it from a link.
stylesheet = ""
for sheet in ("site.css", "elusive-icons.css"):
    with open(os.path.join(out, sheet)) as f:
        stylesheet += f.read()
page = os.path.join(out, "page.html")
with open(page) as f:
    html = f.read().replace("STYLESHEET", json.dumps(stylesheet).replace("</", "<\\/"))
with open(page, "w") as f:
    f.write(html)

got = headless.page_result(browser, SCRATCH, page)
want = {"a": [3, 2], "s": [10, 20], "bg": [10, 20], "bgData": True, "fonts": [1, 1, 1],
        "html": [3, 2, 3, 2], "rule": [10, 20, 10, 20]}
failed = [k for k, v in want.items() if got.get(k) != v]
if failed or any(s != "loaded" for s in got.get("fontsData", [])):
    print("FAIL:", got)
    sys.exit(1)
print("ok", got)
