#!/usr/bin/env python3
"""html5lib as the referee of the HTML reference reader.

Each page, from the cases below and from up to 60 real .html files under /usr/share that are
UTF-8, is read by html5lib's parser (its tokenizer, driven by its tree builder as the standard's
tree construction drives it), and the places in its tree are listed as the reader should give
them: img src and srcset, input type=image src, video poster, source srcset, link href under an
icon rel, svg image href and xlink:href, every style attribute and HTML style element's text. The
reader's list, printed by html_refs_print, must hold the same (place, value) pairs, counted
alike; order is not compared, since the tree builder moves some elements. Empty values are left
out on both sides: the tree gives a value to an attribute written without one.

Usage: html_refs_referee.py PRINT_PROGRAM
"""
import collections
import os
import subprocess
import sys
import tempfile

import html5lib

HTML = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"
ICON_RELS = {"icon", "apple-touch-icon", "apple-touch-icon-precomposed", "mask-icon"}

CASES = [
    "<img src=a.png srcset='a.png 1x, b.png 2x'><input type=IMAGE src=go.png><input src=n>",
    "<video poster=p.jpg></video><picture><source srcset=s.webp><img src=i></picture>",
    "<LINK REL='Shortcut Icon' HREF=f.ico><link rel=stylesheet href=s.css>"
    "<link rel=apple-touch-icon href=t.png><link href=m.svg rel=mask-icon>",
    "<div style='background:url(b.png)'><p STYLE=\"color:red\">x</p></div>",
    "<style>a{b:url(c)}</style><style>\r\nx\r</style>",
    "<svg><image href=a.png /><image xlink:href='b.png'/><g style=fill:red /></svg>",
    "<image src=a.png><svg><img src=b><image href=c>",
    "<img src='a&amp;b&lt;&gt;&quot;&apos;&nbsp;&eacute;&NotNestedGreaterGreater;&fjlig;'>",
    "<img src='&#65;&#x42;&#X43;&#0068&#0;&#xD800;&#x110000;&#99999999999;&#x80;&#x81;&#13;'>",
    "<img src='&#;&#x;&#xg;&;&#&unknown;&zz'><img src='?a=1&amp;b=2&lt=3&copy&copyx&notin;&notin'>",
    "<img src=a&ampb&amp&AMP;&Amp;><img src='a\r\nb\rc'><img src='a\0b'>",
    "<!-- <img src=a> --><!--><img src=b><!---><img src=c><!-- -- --!><img src=d>",
    "<!DOCTYPE html PUBLIC \"<img src=a\"><?php <img src=a ?></x <img src=a><! b <img src=a>",
    "<script><img src=a></script><script>'</scriptx><img src=a>'</SCRIPT\t><img src=b>",
    "<script><!--<script></script><img src=a>--></script><img src=b>",
    "<script><!--</script><img src=c><script><!--<script>--></script><img src=d>",
    "<textarea><img src=a></textarea><title><img src=a></title/><img src=b>",
    "<xmp><img src=a></xmp><iframe><img src=b></iframe><noembed><img src=c></noembed>",
    "<noscript><img src=n></noscript><style><img src=a></style><script></script style=x>",
    "<svg><![CDATA[<img src=a>]]><image href=b></svg><![CDATA[x>]]><img src=c>",
    "<math><![CDATA[<img src=a>]]></math><img src=b><svg></svg><image href=a src=c>",
    "<svg><script><image href=a></script><title><img src=b></title></svg><svg/><image src=e>",
    "<svg><foreignObject><textarea><image href=a></textarea></foreignObject><image href=b>",
    "<img src=a SRC=b><input type=text type=image src=a><link rel=icon rel=x href=a href=b>",
    "<img src='a\xff\u00e9\U0001F600'><img src=x\"y'z`=<>",
    "<table><tr><td><img src=t style=s></table><p><plaintext><img src=a>",
    "<svg><desc><b style=q>x</b></desc><rect style=r/></svg>",
]


def expected(document):
    """The (place, value) pairs of the parsed tree."""
    pairs = []
    for element in document.iter():
        tag = element.tag if isinstance(element.tag, str) else ""
        attributes = element.attrib
        if "style" in attributes:
            pairs.append(("style", attributes["style"]))
        if tag == HTML + "img":
            pairs += [(p, attributes[a]) for a, p in (("src", "url"), ("srcset", "srcset"))
                      if a in attributes]
        elif tag == HTML + "input":
            if attributes.get("type", "").lower() == "image" and "src" in attributes:
                pairs.append(("url", attributes["src"]))
        elif tag == HTML + "video" and "poster" in attributes:
            pairs.append(("url", attributes["poster"]))
        elif tag == HTML + "source" and "srcset" in attributes:
            pairs.append(("srcset", attributes["srcset"]))
        elif tag == HTML + "link":
            rels = {r.lower() for r in attributes.get("rel", "").split()}
            if rels & ICON_RELS and "href" in attributes:
                pairs.append(("url", attributes["href"]))
        elif tag == SVG + "image":
            pairs += [("url", attributes[a]) for a in ("href", XLINK_HREF) if a in attributes]
        elif tag == HTML + "style":
            pairs.append(("style-element", element.text or ""))
    return pairs


def found(print_program, paths):
    """The reader's (place, value) pairs for each path, from html_refs_print."""
    result = {}
    output = subprocess.run([print_program] + paths, check=True, capture_output=True).stdout
    current = None
    for line in output.decode("ascii").splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "file":
            current = result.setdefault(rest, [])
            continue
        value = bytes.fromhex(rest).decode("utf-8", "replace")
        if kind == "style-element":
            # The raw text as the tree holds it: the input stream's line ends and NULs changed.
            value = value.replace("\r\n", "\n").replace("\r", "\n").replace("\0", "\ufffd")
        current.append((kind, value))
    return result


def real_pages(limit=60):
    """Up to `limit` .html files under /usr/share that are UTF-8, in a fixed order."""
    pages = []
    for root, dirs, files in os.walk("/usr/share"):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".html", ".htm")) or len(pages) >= limit:
                continue
            path = os.path.join(root, name)
            try:
                with open(path, "rb") as f:
                    data = f.read(2_000_000)
                data.decode("utf-8")
            except (OSError, UnicodeDecodeError):
                continue
            pages.append(path)
    return pages


def main():
    print_program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        pages = {}
        for k, case in enumerate(CASES):
            path = os.path.join(folder, f"case{k}.html")
            with open(path, "wb") as f:
                f.write(case.encode("utf-8", "surrogateescape"))
            pages[path] = case
        for path in real_pages():
            with open(path, "rb") as f:
                pages[path] = f.read().decode("utf-8")
        got = found(print_program, list(pages))
        passed = failed = 0
        for path, text in pages.items():
            want = expected(html5lib.parse(text, treebuilder="etree"))
            want = collections.Counter(p for p in want if p[1])
            have = collections.Counter(p for p in got.get(path, []) if p[1])
            if want == have:
                passed += 1
                continue
            failed += 1
            label = f"case {list(pages).index(path)}" if path.startswith(folder) else path
            print(f"{label}: only html5lib: {sorted((want - have).elements())}")
            print(f"{' ' * len(label)}  only the reader: {sorted((have - want).elements())}")
        print(f"{passed} passed, {failed} failed")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
