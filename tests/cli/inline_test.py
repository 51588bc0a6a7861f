#!/usr/bin/python3
"""vellumix-cli --inline on stylesheets and pages, judged by parsers of their own: tinycss2 reads
the stylesheets and html5lib the pages, before and after, and the two must agree but for the
values replaced, each of which must decode to its file's bytes. References that lead out of the
root, however they are spelt, stay as written beside a decoy that must never reach the output.

usage: inline_test.py VELLUMIX-CLI SCRATCH-FOLDER
"""
import base64
import os
import shutil
import subprocess
import sys
import urllib.parse

try:
    import html5lib
    import tinycss2
except ImportError as missing:
    print(f"skipped: {missing} (python3-tinycss2 and python3-html5lib)")
    sys.exit(77)

CLI, SCRATCH = sys.argv[1], sys.argv[2]
failures = 0


def check(ok, what):
    global failures
    if not ok:
        failures += 1
        print("FAIL:", what)


def run(*args, stdin=None, cwd=None):
    """vellumix-cli's exit status, output and messages."""
    p = subprocess.run([CLI, *args], input=stdin, capture_output=True, cwd=cwd, timeout=60)
    return p.returncode, p.stdout, p.stderr.decode("utf-8", "replace")


def data_bytes(uri):
    """The bytes a data: URI holds (Base64 or percent-encoded), its fragment left off."""
    uri = uri.split("#", 1)[0]
    header, _, data = uri.partition(",")
    if header.endswith(";base64"):
        return base64.b64decode(data)
    return urllib.parse.unquote_to_bytes(data)


# The site: images and a font in a root, and outside it the decoy that nothing may read.
root = os.path.join(SCRATCH, "site")
shutil.rmtree(SCRATCH, ignore_errors=True)
os.makedirs(os.path.join(root, "img"))
os.makedirs(os.path.join(root, "css"))
PNG = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 3
GIF = b"GIF89a\x01\x00\x01\x00" + b"\x00" * 40
SVG = b"<svg xmlns='http://www.w3.org/2000/svg'><g id='icon'/></svg>"
SECRET = b"\x89PNG\r\n\x1a\n" + b"the private file " * 20
files = {"img/a.png": PNG, "img/b b.gif": GIF, "img/i.svg": SVG, "img/big.png": PNG * 50}
for name, data in files.items():
    with open(os.path.join(root, name), "wb") as f:
        f.write(data)
with open(os.path.join(SCRATCH, "secret.png"), "wb") as f:
    f.write(SECRET)
os.symlink(os.path.join(SCRATCH, "secret.png"), os.path.join(root, "img", "out.png"))
os.symlink(SCRATCH, os.path.join(root, "img", "up"))
os.mkfifo(os.path.join(root, "img", "fifo.png"))


def urls_of(css, declarations=False):
    """The url values of a stylesheet (or a style attribute's declarations) as tinycss2 reads
    them, and its tokens without them."""
    urls, shape = [], []

    def walk(tokens):
        for t in tokens:
            if t.type == "url":
                urls.append(t.value)
                shape.append("URL")
            elif t.type == "function" and t.lower_name == "url":
                args = [a for a in t.arguments if a.type != "whitespace"]
                urls.append(args[0].value if args and args[0].type == "string" else None)
                shape.append("URL")
            elif hasattr(t, "content") and t.content is not None and t.type != "comment":
                shape.append(t.type)
                walk(t.content)
            elif hasattr(t, "arguments"):
                shape.append(t.type + ":" + t.lower_name)
                walk(t.arguments)
            elif t.type == "error":
                shape.append("error:" + t.kind)
            else:
                shape.append(t.serialize())

    if declarations:
        walk(tinycss2.parse_component_value_list(css, skip_comments=False))
    else:
        walk(tinycss2.parse_stylesheet(css, skip_comments=False, skip_whitespace=False))
    return urls, shape


# A stylesheet: every kind of reference, and what must stay.
CSS = """@charset "utf-8";
/* url(img/a.png) in a comment stays */
@import url(print.css);
.a { background: url(../img/a.png) no-repeat; }
.b { background-image: url( "../img/b%20b.gif" ); }
.c { mask: url('../img/i.svg#icon'); content: "url(../img/a.png)"; }
.d { background: image-set(url(../img/a.png?v=4.7) 1x, url("/img/b b.gif") 2x); }
@font-face { font-family: x; src: url(../img/missing.woff2) format("woff2"); }
.e { background: url(http://example.com/a.png), url(data:,x), url(#frag); }
.f { background: url(../img/big.png); }
"""
css_path = os.path.join(root, "css", "site.css")
with open(css_path, "w", newline="") as f:
    f.write(CSS.replace("\n", "\r\n"))  # line ends as the file has them
status, out, err = run("--inline", "--root=" + root, "--max-size=8K", css_path)
check(status == 1, f"a missing file gives status 1 (got {status}: {err})")
check("missing.woff2" in err and err.count("vellumix-cli:") == 1, f"one warning, the missing font: {err}")
before, after = urls_of(CSS.replace("\n", "\r\n")), urls_of(out.decode("utf-8"))
check(before[1] == after[1], "the stylesheet parses the same but for its url values")
want = {"../img/a.png": PNG, "../img/b%20b.gif": GIF, "../img/i.svg#icon": SVG,
        "../img/a.png?v=4.7": PNG, "/img/b b.gif": GIF}
for old, new in zip(before[0], after[0]):
    if old in want:
        check(new.startswith("data:") and data_bytes(new) == want[old], f"{old} inlined as its bytes")
        if old.endswith("#icon"):
            check(new.endswith("#icon") and new.startswith("data:image/svg+xml"), "an SVG keeps its fragment")
    else:
        check(new == old, f"{old} kept as written")
check(b"\r\n" in out and b"\n" not in out.replace(b"\r\n", b""), "line ends kept")
check(b"/* url(img/a.png) in a comment stays */" in out, "a comment kept")
check(b"@import url(print.css);" in out, "@import kept")

# Standard input needs its kind; references then start from the root.
status, out, err = run("--inline=css", "--root=" + root, "-", stdin=b".x{background:url(img/a.png)}")
check(status == 0 and data_bytes(urls_of(out.decode())[0][0]) == PNG, f"standard input inlined: {err}")
status, _, err = run("--inline", "-", stdin=b"x")
check(status == 2, "standard input without its kind is a usage error")
for bad in (["--inline", "--css", css_path], ["--inline", css_path, css_path], ["--root=/", css_path]):
    check(run(*bad)[0] == 2, f"usage error: {bad}")

# Names that are not UTF-8 reach their files: the document, -o, and a reference's %XX bytes.
odd = os.path.join(root, b"img/\xff.png".decode("utf-8", "surrogateescape"))
shutil.copy(os.path.join(root, "img/a.png"), odd)
doc = os.path.join(root, b"doc\xfe.css".decode("utf-8", "surrogateescape"))
with open(doc, "wb") as f:
    f.write(b".a { background: url(img/%FF.png) }")
out_name = os.path.join(SCRATCH, b"out\xfd.css".decode("utf-8", "surrogateescape"))
status, _, err = run("--inline", "--root=" + root, "-o", out_name, doc)
with open(out_name, "rb") as f:
    check(status == 0 and data_bytes(urls_of(f.read().decode())[0][0]) == PNG,
          f"names that are not UTF-8 inlined: {status} {err}")

# Every way out of the root stays as written, with a warning, and the decoy is never read.
secret64 = base64.b64encode(SECRET).decode()
for ref in ["../secret.png", "../../secret.png", "/../secret.png", "%2e%2e/secret.png",
            "img/out.png", "img/up/secret.png", "file://" + os.path.join(SCRATCH, "secret.png"),
            "..%2fsecret.png", "img/..%5c..%5csecret.png", "\\..\\secret.png"]:
    css = f".x {{ background: url('{ref}'); }}"
    status, out, err = run("--inline=css", "--root=" + root, "-", stdin=css.encode())
    check(status == 1 and out == css.encode() and secret64 not in out.decode(),
          f"{ref!r} stays as written (status {status}, {out!r}, {err!r})")
    check("vellumix-cli:" in err, f"{ref!r} gets a warning")

# What may not be read whole: a FIFO, a device, the document itself; no hang, the rest whole.
for ref in ["img/fifo.png", "/dev/zero", "css/site.css", "img"]:
    css = f".x {{ background: url({ref}); }} .y {{ background: url(img/a.png); }}"
    status, out, err = run("--inline=css", "--root=" + root, "-", stdin=css.encode())
    got = urls_of(out.decode("utf-8"))[0]
    check(status == 1 and got[0] == ref and data_bytes(got[1]) == PNG, f"{ref} kept, the rest inlined")

# The output is never read back, whether -o replaces it (the old text, or none yet) or the shell's
# ">" has it open (the new text, half written): a reference to it stays with a warning. An SVG
# name, a type --inline would otherwise read, shows it; a link to the output is the output too.
for name, via, exists in [("out.css", "-o", False), ("out.css", "-o", True), ("out.svg", "-o", False),
                          ("out.svg", "-o", True), ("out.svg", ">", True), ("link.svg", "-o", True),
                          ("link.svg", ">", True)]:
    target = os.path.join(root, "out.svg" if name == "link.svg" else name)
    for stale in (target, os.path.join(root, "link.svg")):
        if os.path.lexists(stale):
            os.remove(stale)
    if exists:
        with open(target, "wb") as f:
            f.write(SVG)
    if name == "link.svg":
        os.symlink("out.svg", os.path.join(root, "link.svg"))
    page = os.path.join(root, "self.html")
    with open(page, "wb") as f:
        f.write(f'<img src="{name}"><img src="img/a.png">'.encode())
    written = os.path.join(root, name)
    if via == "-o":
        status, _, err = run("--inline", "--root=" + root, "-o", written, page)
    else:
        with open(written, "wb") as sink:
            p = subprocess.run([CLI, "--inline", "--root=" + root, page], stdout=sink,
                               stderr=subprocess.PIPE, timeout=60)
        status, err = p.returncode, p.stderr.decode()
    with open(written, "rb") as f:
        out = f.read()
    check(status == 1 and out.startswith(f'<img src="{name}"><img src="data:image/png'.encode())
          and "output file" in err, f"{name} {via} ({'there' if exists else 'not yet'}): "
                                    f"kept, warned: {status} {out[:60]!r} {err!r}")

# Standard output's file is known as a file, not by a name: a hard link to it is refused too.
hard, written = os.path.join(root, "hard.svg"), os.path.join(root, "out.svg")
with open(written, "wb") as f:
    f.write(SVG)
os.link(written, hard)
with open(page, "wb") as f:
    f.write(b'<img src="hard.svg">')
with open(written, "r+b") as sink:  # written over, not cut: the SVG is still there to read
    p = subprocess.run([CLI, "--inline", "--root=" + root, page], stdout=sink,
                       stderr=subprocess.PIPE, timeout=60)
with open(written, "rb") as f:
    check(p.returncode == 1 and f.read().startswith(b'<img src="hard.svg">')
          and b"output file" in p.stderr, f"a hard link to standard output's file: {p.stderr!r}")
os.remove(hard)

# Hostile stylesheets end without a hang, a crash or a byte changed.
for css in [b".x { background: url(img/a.png", b"'unbalanced", b"url(", b"a\0b url(img/a.png)",
            b"/*" + b" " * 10_000_000 + b"*/", b".x{background:url(img/a.png)}" * 100_000]:
    status, out, err = run("--inline=css", "--root=" + root, "-", stdin=css)
    check(status in (0, 1) and (len(out) >= len(css) or out == css), f"hostile {css[:20]!r}: {status} {err[:200]}")


# A document larger than the memory the program may have goes out whole: it is read and written
# a piece at a time, so only a piece, an unfinished token and the inlined files are held. Each
# 1 MB block holds references and a long comment; the output is the block's own output repeated.
import resource


def capped():
    cap = 32 << 20  # the address space: a third of the document
    if not os.environ.get("VELLUMIX_SANITIZED"):  # the sanitizers' shadow memory needs far more
        resource.setrlimit(resource.RLIMIT_AS, (cap, cap))


BLOCKS = {"css": b".x{background:url(img/a.png)}\r\n" * 200 + b"/*" + b" " * 990_000 + b"*/\n",
          "html": b'<p><img src="img/a.png" srcset="img/a.png 2x">x\n' * 200
                  + b"<!--" + b"-" * 500_000 + b"-->" + b"text " * 98_000 + b"\n"}
for kind, block in BLOCKS.items():
    status, one, err = run(f"--inline={kind}", "--root=" + root, "-", stdin=block)
    check(status == 0 and len(one) > len(block), f"{kind}: a block inlined: {err}")
    doc, out_doc = os.path.join(root, "big." + kind), os.path.join(SCRATCH, "big.out")
    with open(doc, "wb") as f:
        for _ in range(100):
            f.write(block)
    # The stylesheet as a file written to -o, the page through standard input to standard output.
    with open(doc, "rb") as source, open(out_doc, "wb") as sink:
        args = ["-o", out_doc, doc] if kind == "css" else ["-"]
        p = subprocess.run([CLI, f"--inline={kind}", "--root=" + root, *args], preexec_fn=capped,
                           stdin=source, stdout=None if kind == "css" else sink,
                           stderr=subprocess.PIPE, timeout=120)
    whole = p.returncode == 0 and os.path.getsize(out_doc) == 100 * len(one)
    with open(out_doc, "rb") as f:
        whole = whole and all(f.read(len(one)) == one for _ in range(100))
    check(whole, f"{kind}: 100 MB under a 32 MB address space: {p.returncode} "
                 f"{os.path.getsize(out_doc)} {p.stderr[:300]!r}")
    os.remove(doc)
    os.remove(out_doc)


# Sixty files of 1 MB named twice each: their URIs (80 MB) are not all kept for the second
# naming, so the page goes out under a 64 MB address space, each value its file's bytes.
many = os.path.join(root, "many")
os.makedirs(many)
for i in range(60):
    with open(os.path.join(many, f"{i}.png"), "wb") as f:
        f.write(PNG + os.urandom(1 << 20))
page = "".join(f'<img src="many/{i % 60}.png">\n' for i in range(120)).encode()


def capped_64():
    cap = 64 << 20
    if not os.environ.get("VELLUMIX_SANITIZED"):
        resource.setrlimit(resource.RLIMIT_AS, (cap, cap))


p = subprocess.run([CLI, "--inline=html", "--root=" + root, "-"], input=page, preexec_fn=capped_64,
                   capture_output=True, timeout=120)
values = [line.split(b'"')[1] for line in p.stdout.splitlines()]
whole = p.returncode == 0 and len(values) == 120
for i, value in enumerate(values if whole else []):
    with open(os.path.join(many, f"{i % 60}.png"), "rb") as f:
        whole = whole and data_bytes(value.decode()) == f.read()
check(whole, f"120 references to 60 files of 1 MB under a 64 MB address space: {p.returncode} "
             f"{len(p.stdout)} {p.stderr[:300]!r}")
shutil.rmtree(many)


# A page: attributes with references, srcset, style, and what must stay.
HTML = """<!DOCTYPE html>
<HTML><head><link rel="stylesheet" href="img/a.png"><LINK REL="shortcut icon" HREF=img/a.png>
<style>.s { background: url(img/b%20b.gif) }</style>
<script>var s = "<img src='img/a.png'>";</script></head>
<body><img src="img/a.png" srcset="img/a.png 1x, img/b%20b.gif 2x" alt="a &amp; b">
<!-- <img src="img/a.png"> -->
<textarea><img src="img/a.png"></textarea>
<div style="background: url('img/i.svg#icon')"></div>
<video poster='img/a.png'></video><input type=image src=img/a.png>
<svg><image href="img/a.png"/><image xlink:href="img/i.svg"/></svg>
<img src="https://example.com/a.png"><img src="img/nothere.png">
</body></HTML>
"""
html_path = os.path.join(root, "index.html")
with open(html_path, "w") as f:
    f.write(HTML)
status, out, err = run("--inline", "--root=" + root, html_path)
check(status == 1 and err.count("vellumix-cli:") == 1 and "nothere" in err, f"one warning: {err}")


def tokens(html):
    """The page's tokens as html5lib's tokenizer gives them: attributes and text."""
    walker = html5lib.getTreeWalker("etree")
    tree = html5lib.parse(html, namespaceHTMLElements=False)
    return list(walker(tree))


def values(page):
    """Every attribute value and text of the page, in order."""
    out = []
    for t in tokens(page):
        if "data" in t and isinstance(t["data"], dict):
            out.extend((t["name"], k[1], v) for k, v in t["data"].items())
        elif t["type"] in ("Characters", "SpaceCharacters", "Comment"):
            out.append((t["type"], t["data"]))
    return out


old, new = values(HTML), values(out.decode("utf-8"))
check(len(old) == len(new), "the page parses to as many attributes and texts")
inlined = 0
for o, n in zip(old, new):
    if o == n:
        continue
    if len(o) == 3 and o[1] in ("src", "href", "poster"):
        check(data_bytes(n[2]) == files[o[2].replace("%20", " ")], f"{o} inlined as its bytes")
        inlined += 1
    elif len(o) == 3 and o[1] == "srcset":
        parts = [p.strip().split(" ") for p in n[2].split(", ")]
        check(data_bytes(parts[0][0]) == PNG and parts[0][1] == "1x" and parts[1][1] == "2x",
              "srcset candidates inlined, descriptors kept")
        inlined += 1
    elif len(o) == 3 and o[1] == "style":
        url = urls_of(n[2], declarations=True)[0][0]
        check(data_bytes(url) == SVG and url.endswith("#icon"), "a style attribute's url inlined")
        inlined += 1
    elif o[0] == "Characters" and "url(" in o[1]:
        check(data_bytes(urls_of(n[1], declarations=True)[0][0]) == GIF,
              "a style element's url inlined")
        inlined += 1
    else:
        check(False, f"{o} changed to {n}")
check(inlined == 9, f"every reference of the page inlined ({inlined} of 9)")
check(b'<link rel="stylesheet" href="img/a.png">' in out, "a stylesheet link kept")
check(b"<!-- <img src=\"img/a.png\"> -->" in out and b"var s = \"<img src='img/a.png'>\";" in out,
      "comments and scripts kept")


# Real stylesheets that nobody here wrote, a jQuery UI theme with its images/ and an icon font's
# with its ?v= and ?#iefix&v= references: every local reference under the limit inlined, every
# other byte kept.
LIMIT = 200 * 1024
for sheet in ["/usr/share/javascript/jquery-ui-themes/smoothness/jquery-ui.css",
              "/usr/share/fonts-elusive-icons/css/elusive-icons.css"]:
    if not os.path.exists(sheet):
        print("FAIL: missing", sheet, "(libjs-jquery-ui-theme-smoothness)")
        failures += 1
        continue
    with open(sheet, "rb") as f:
        original = f.read()
    status, out, err = run("--inline", "--root=/usr/share", f"--max-size={LIMIT}", sheet)
    check(status == 0, f"{sheet}: status {status}: {err}")
    before, after = urls_of(original.decode("utf-8")), urls_of(out.decode("utf-8"))
    check(before[1] == after[1], f"{sheet} parses the same but for its url values")
    inlined = 0
    for old, new in zip(before[0], after[0]):
        target = os.path.normpath(os.path.join(os.path.dirname(sheet), old.split("?")[0].split("#")[0]))
        fits = os.path.isfile(target) and os.path.getsize(target) <= LIMIT
        if fits:
            with open(target, "rb") as f:
                check(new.startswith("data:") and data_bytes(new) == f.read(), f"{sheet}: {old} inlined")
            inlined += 1
        else:
            check(new == old, f"{sheet}: {old} over the limit, kept")
    check(inlined > 0, f"{sheet}: something inlined")
    if "elusive" in sheet:
        check(inlined == len(before[0]) == 5 and any("?v=" in u for u in before[0])
              and any("#iefix" in u for u in before[0]), f"{sheet}: its five fonts inlined")

print(f"{failures} failed" if failures else "ok")
sys.exit(1 if failures else 0)
