#!/usr/bin/python3
"""vellumix-cli --decode against the fetch standard's data: URL processor and against headless
Chromium: each input of a table is decoded by the program and fetched by the browser (through
fetch(), after the browser's HTML or CSS parser has read the form around the URI), and both must
give the bytes the table says, or both nothing.

usage: decode_browser_test.py VELLUMIX-CLI SCRATCH-FOLDER
"""
import json
import os
import shutil
import subprocess
import sys

import headless

CLI, SCRATCH = sys.argv[1], sys.argv[2]
browser = headless.find_browser()
if browser is None:
    print("skipped: needs chromium")
    sys.exit(77)

# The input, then the bytes the standard gives (None: not a data: URL it can read).
ROWS = [
    ("data:,X", b"X"),
    ("data:;base64,W%20A", b"X"),
    ("data:;base64,%2B%2F8%3D", b"\xfb\xff"),
    ("data:;base64,SGk%3D", b"Hi"),
    ("data:\u2020,X", b"X"),
    ("data:a\"b,x", b"x"),
    ("data:,X#X", b"X"),
    ("data:;base64,WA#W", b"X"),
    ("data:,X%23", b"X#"),
    ("data:,%FF%zz%", b"\xff%zz%"),
    ("data:;BASe64,WA", b"X"),
    ("data:;base64 ,WA", b"X"),
    ("data:; base64,WA", b"X"),
    ("data:x/x;base64;base64,WA", b"X"),
    ("data:;base64;,WA", b"WA"),
    ("data:x;base64x,WA", b"WA"),
    ("data:;%62ase64,WA", b"WA"),
    ("data:%3Bbase64,WA", b"WA"),
    ("data:;base64,S\nGk\t=", b"Hi"),
    ("data:;base64,SGk*", None),
    ("data:;base64,SGVsS", None),
    ("data:text/plain", None),
    ('<img src="data:text/plain,Fish &amp; Chips">', b"Fish & Chips"),
    ('<img src="data:,&#x41&#66;&lt&amp=&ampx&notit;">', b"AB<&amp=&ampx&notit;"),
    ("<img src='data:;base64,SGk&#61;'>", b"Hi"),
    ('<img src="data:,a&#35;b">', b"a"),
    ('<img src="data:,&percnt;41">', b"A"),
    ("url(\"data:,\\22 \\'x\")", b"\"'x"),
    ("url('data:,it\\'s')", b"it's"),
    ("url(data:,a\\29 b)", b"a)b"),
    ("url(data:;base64,SGk\\3d)", b"Hi"),
    ('url("data:,\\25 41")', b"A"),
    ('url("data:,a\\\nb")', b"ab"),
    ("data:,a b \x01", b"a b"),
    ("data:text/plain;a=\",\",X", b"\",X"),
    ("data:;base64,SQ==SGk=", None),
    ("data:;base64,SR==", b"I"),
    ("data:,\x01X", b"\x01X"),
    ("data:;base64,SGk=\x01 ", b"Hi"),
    ("data:;base64,SG\x01k=", None),
    (" data:,X", b"X"),
    ("data:,a #b", b"a "),
    ("data:,a%", b"a%"),
    ("<img src=\"data:,a \x01\">", b"a"),
    ("url(data:,\\0)", b"\xef\xbf\xbd"),
]

shutil.rmtree(SCRATCH, ignore_errors=True)
os.makedirs(SCRATCH)


def ours(text):
    """What vellumix-cli -d gives for the input, or None when it refuses it."""
    path = os.path.join(SCRATCH, "in.uri")
    with open(path, "wb") as f:
        f.write(text.encode())
    p = subprocess.run([CLI, "-d", path], capture_output=True, timeout=60)
    return p.stdout if p.returncode == 0 else None


page = os.path.join(SCRATCH, "page.html")
with open(page, "w") as f:
    f.write("""<!DOCTYPE html><html><head><meta charset="utf-8"><title>t</title></head><body>
<pre id="result"></pre><script>
// The URL as the browser reads it from the form around it.
function urlOf(text) {
  if (text.startsWith("<img")) {
    const t = document.createElement("template");
    t.innerHTML = text;
    return t.content.firstChild.getAttribute("src");
  }
  if (text.startsWith("url(")) {
    const d = document.createElement("div");
    d.style.backgroundImage = text;
    // CSSOM writes url("...") back with '"', '\\\\' and controls escaped.
    return d.style.backgroundImage.slice(5, -2).replace(
      /\\\\([0-9a-fA-F]{1,6}) ?|\\\\([^])/g,
      (m, hex, c) => hex ? String.fromCodePoint(parseInt(hex, 16)) : c);
  }
  return text;
}
async function probe() {
  const out = [];
  for (const text of ROWS) {
    try {
      const r = await fetch(urlOf(text));
      out.push(Array.from(new Uint8Array(await r.arrayBuffer())));
    } catch (e) {
      out.push(null);
    }
  }
  document.getElementById("result").textContent = JSON.stringify(out);
}
window.onload = probe;
</script></body></html>
""".replace("ROWS", json.dumps([r[0] for r in ROWS]).replace("</", "<\\/")))

fetched = headless.page_result(browser, SCRATCH, page)

failed = 0
if not isinstance(fetched, list) or len(fetched) != len(ROWS):
    print("FAIL: the browser answered for", "none" if not isinstance(fetched, list) else len(fetched), "of", len(ROWS), "rows")
    sys.exit(1)
for (text, want), got in zip(ROWS, fetched):
    mine = ours(text)
    theirs = None if got is None else bytes(got)
    if mine != want:
        print("FAIL: vellumix-cli -d %r gave %r, the standard %r" % (text, mine, want))
        failed += 1
    if theirs != want:
        print("FAIL: Chromium fetched %r from %r, the standard says %r" % (theirs, text, want))
        failed += 1
if failed:
    sys.exit(1)
print("ok: %d inputs" % len(ROWS))
