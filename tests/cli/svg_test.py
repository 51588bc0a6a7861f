#!/usr/bin/env python3
"""vellumix-cli's SVG data URIs, read back by real parsers.

Each URI is taken out of its line as a browser would: under --html by Python's HTML parser (the
src attribute, its character references decoded), under --css as a CSS string, and then decoded
as a data URI (percent escapes or Base64). Plain and --minify-svg, on a table of small hostile
SVGs and on the SVGs this machine ships under /usr/share (up to 64 KiB):
  - plain: the exact bytes of the file, the shorter of the two forms, and nothing raw in the
    URI that an HTML attribute, a CSS string or a URL parser would read otherwise;
  - --minify-svg: the same decoding under every wrapping; where Python's XML parser reads the
    file, it reads the minified one to the same elements, attributes and text (whitespace runs
    as one space, exact inside the elements that keep it), never longer; a file it cannot read
    comes out as it is.
Usage: svg_test.py VELLUMIX-CLI SCRATCH-FOLDER
"""
import base64
import html.parser
import os
import subprocess
import sys
import urllib.parse
import xml.etree.ElementTree as ET

cli, scratch = sys.argv[1], sys.argv[2]
failures = 0


def check(name, ok, detail=""):
    global failures
    if not ok:
        failures += 1
        print(f"FAIL: {name} {detail}"[:2000])


# Small SVGs that each hold something the wrappings or the URI treat specially.
HOSTILE = {
    "amp": b'<svg xmlns="http://www.w3.org/2000/svg"><text>Fish &amp; Chips</text></svg>',
    "quotes": b"<svg xmlns=\"http://www.w3.org/2000/svg\"><g id='say \"hi\"' class=\"it's\">"
              b"<title>\"a\" 'b'</title></g></svg>",
    "backslash": b'<svg xmlns="http://www.w3.org/2000/svg"><desc>C:\\dir\\ \\"</desc></svg>',
    "newlines": b'<svg xmlns="http://www.w3.org/2000/svg">\r\n\t<path\n d="M0 0\r\n L1 1"/>\n'
                b'</svg>\n',
    "hash-percent": b'<svg xmlns="http://www.w3.org/2000/svg"><rect fill="#f00" '
                    b'width="50%"/><use href="#a"/></svg>',
    "non-ascii": '<svg xmlns="http://www.w3.org/2000/svg"><text>图片 ünï</text></svg>'.encode(),
    "cdata": b'<svg xmlns="http://www.w3.org/2000/svg"><style><![CDATA[ a > b { fill: red } '
             b']]></style><script><![CDATA[if (a < b && c) x()\n]]></script></svg>',
    "comments": b'<?xml version="1.0" encoding="UTF-8"?>\n<!-- made by hand -->\n'
                b'<svg xmlns="http://www.w3.org/2000/svg"><!-- a --><g>x <!-- b --> y</g>'
                b'<text>a<!-- c -->  b</text></svg>',
    "preserve": b'<svg xmlns="http://www.w3.org/2000/svg" xml:space="preserve">\n  <g> a  b '
                b'</g>\n</svg>',
    "tspans": b'<svg xmlns="http://www.w3.org/2000/svg"><text><tspan>a</tspan> <tspan>b</tspan>'
              b'</text></svg>',
    "entities": b'<!DOCTYPE svg [<!ENTITY e "<g/>">]>\n<svg xmlns="http://www.w3.org/2000/svg">'
                b'  &e;  </svg>',
    "not-xml": b'<svg xmlns="http://www.w3.org/2000/svg"><g>  </svg>  ',
    "trailing-space": b'<svg xmlns="http://www.w3.org/2000/svg"/> ',
    "brackets": b'<svg xmlns="http://www.w3.org/2000/svg"><text>]]<!-- -->></text>'
                b'<g>] <!-- --> ]<!-- -->]<!-- -->></g></svg>',
}

# What may stand raw in the URI: nothing an HTML attribute in double quotes or a CSS string
# reads otherwise, nothing a URL parser drops.
RAW = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -._~!$'()*+,;=:@/?%")


class Src(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.src = None

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.src = dict(attrs).get("src")


def from_html(line):
    parser = Src()
    parser.feed(line)
    parser.close()
    return parser.src


def from_css(line):
    """The URL of url("..."), its string read as CSS reads one (escapes included)."""
    if not (line.startswith('url("') and line.endswith('")')):
        return None
    body, out, i = line[5:-2], [], 0
    while i < len(body):
        c = body[i]
        if c == '"' or c == "\n":
            return None  # the string would end (or break) here
        if c == "\\":
            hexdigits = ""
            while i + 1 < len(body) and len(hexdigits) < 6 and body[i + 1] in "0123456789abcdefABCDEF":
                hexdigits += body[i + 1]
                i += 1
            if hexdigits:
                out.append(chr(int(hexdigits, 16)))
                if i + 1 < len(body) and body[i + 1] == " ":
                    i += 1
            elif i + 1 < len(body):
                out.append(body[i + 1])
                i += 1
            i += 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def decode_uri(uri):
    """The bytes of a data:image/svg+xml URI, and whether it was the percent-encoded form."""
    if uri is None:
        return None, None
    if uri.startswith("data:image/svg+xml;base64,"):
        return base64.b64decode(uri[len("data:image/svg+xml;base64,"):], validate=True), False
    if uri.startswith("data:image/svg+xml,"):
        return urllib.parse.unquote_to_bytes(uri[len("data:image/svg+xml,"):]), True
    return None, None


def run(args, files):
    """One line of output per file, run once for them all."""
    out = subprocess.run([cli, "--standard-types", *args, *files], stdout=subprocess.PIPE, check=True)
    lines = out.stdout.decode("latin-1").split("\n")
    check(f"{args}: a line each", len(lines) == len(files) + 1 and lines[-1] == "")
    return lines[: len(files)]


KEEPS = {"text", "tspan", "textPath", "tref", "altGlyph", "flowRoot", "flowPara", "flowSpan",
         "flowDiv", "flowRegion", "title", "desc", "style", "script", "foreignObject"}
XML_SPACE = "{http://www.w3.org/XML/1998/namespace}space"


def words(text):
    return " ".join((text or "").split())


def same_tree(a, b, keep=False):
    """Where a and b differ: tags, attributes, text and tails (exact where whitespace counts)."""
    keep = keep or a.tag.rsplit("}", 1)[-1] in KEEPS or a.get(XML_SPACE) == "preserve"
    if a.tag != b.tag or a.attrib != b.attrib:
        return f"<{a.tag} {a.attrib}> became <{b.tag} {b.attrib}>"
    if (a.text or "") != (b.text or "") if keep else words(a.text) != words(b.text):
        return f"text of <{a.tag}>: {a.text!r} became {b.text!r}"
    if len(a) != len(b):
        return f"<{a.tag}> has {len(a)} children, then {len(b)}"
    for x, y in zip(a, b):
        if (x.tail or "") != (y.tail or "") if keep else words(x.tail) != words(y.tail):
            return f"tail of <{x.tag}>: {x.tail!r} became {y.tail!r}"
        why = same_tree(x, y, keep)
        if why:
            return why
    return None


def parse(data):
    try:
        return ET.fromstring(data)
    except ET.ParseError:
        return None


os.makedirs(scratch, exist_ok=True)
files, originals = [], []
for name, data in HOSTILE.items():
    path = os.path.join(scratch, name + ".svg")
    with open(path, "wb") as f:
        f.write(data)
    files.append(path)
    originals.append(data)
corpus = []
for root, _, names in os.walk("/usr/share"):
    for n in names:
        path = os.path.join(root, n)
        if n.endswith(".svg") and os.path.isfile(path) and not os.path.islink(path):
            if os.path.getsize(path) <= 64 << 10 and os.access(path, os.R_OK):
                corpus.append(path)
corpus.sort()
for path in corpus:
    with open(path, "rb") as f:
        originals.append(f.read())
files += corpus

minified_count = parsed_count = 0
for minify in ([], ["--minify-svg"]):
    plain = run(minify, files)
    wrapped = {"--html": run(minify + ["--html"], files), "--css": run(minify + ["--css"], files)}
    for i, (path, data) in enumerate(zip(files, originals)):
        name = os.path.basename(path) if i < len(HOSTILE) else path
        tag = f"{' '.join(minify) or 'plain'} {name}"
        got, percent = decode_uri(plain[i])
        check(f"{tag}: decodes", got is not None, plain[i][:80])
        if got is None:
            continue
        if percent:
            body = plain[i][len("data:image/svg+xml,"):].encode("latin-1")
            check(f"{tag}: only safe bytes raw", set(body) <= RAW)
            check(f"{tag}: no space at the end", not body.endswith(b" "))
        b64_length = len("data:image/svg+xml;base64,") + (len(got) + 2) // 3 * 4
        pct_length = len("data:image/svg+xml,") + sum(1 if c in RAW - {ord("%")} else 3 for c in got)
        pct_length += 2 if got.endswith(b" ") else 0
        check(f"{tag}: the shorter form", len(plain[i]) == min(b64_length, pct_length),
              f"{len(plain[i])} {b64_length} {pct_length}")
        for option, lines in wrapped.items():
            uri = from_html(lines[i]) if option == "--html" else from_css(lines[i])
            check(f"{tag} {option}: the same bytes", decode_uri(uri)[0] == got)
        if not minify:
            check(f"{tag}: exact", got == data)
            continue
        check(f"{tag}: never longer", len(got) <= len(data))
        minified_count += got != data
        before = parse(data)
        if before is None:
            check(f"{tag}: not XML, left as it is", got == data)
            continue
        parsed_count += 1
        after = parse(got)
        check(f"{tag}: still XML", after is not None, repr(got[:200]))
        if after is not None:
            why = same_tree(before, after)
            check(f"{tag}: the same elements, attributes and text", why is None, why or "")

# The table's own cases: what minifying does to them.
minified = dict(zip(HOSTILE, run(["--minify-svg"], files[: len(HOSTILE)])))
for name in ("entities", "not-xml"):
    check(f"{name} left as it is", decode_uri(minified[name])[0] == HOSTILE[name])
check("comments: gone, and the declaration",
      b"<!--" not in decode_uri(minified["comments"])[0] and b"<?xml" not in decode_uri(minified["comments"])[0])
check("tspans: the space between them kept",
      b"</tspan> <tspan>" in decode_uri(minified["tspans"])[0])
check("brackets: no ]]> made of the text", parse(decode_uri(minified["brackets"])[0]) is not None)
print(f"{len(HOSTILE)} small SVGs and {len(corpus)} from /usr/share; "
      f"{parsed_count} read by Python's XML parser, {minified_count} minified")
sys.exit(1 if failures else 0)
