"""FindCssUrls against tinycss2, an independent reader of CSS Syntax Level 3: the same url
references, in the same order, starting at the same line and column, with the same values.

Usage: css_refs_tinycss2.py DRIVER [--every DIR] [DIR...]
DRIVER is css_refs_print; every file of a --every DIR is read, and of another DIR its *.css
files (the first few hundred, in order), along with the stylesheets below. Exits 77 (skipped)
when tinycss2 is not installed.

tinycss2 strays from the standard where the inputs keep away: it has the older unicode-range
token (u+...), it closes a url( function cut by the end of the input as though its ")" were
there, and it keeps a backslash before a newline in an unquoted url (a bad url). And an escape of a
surrogate gives it the surrogate, not U+FFFD: that one is mended below.
"""
import os
import re
import subprocess
import sys

try:
    import tinycss2
except ImportError:
    print('tinycss2 is not installed: skipped')
    sys.exit(77)

MOST_FILES = 300

SAMPLES = [
    b'a{background:url(x.png)} b{background: url( y.png\t)}',
    b'url("x") url(\'y\') url(  "z" ) url(\t"w"\n) url("v"/* c */) url()',
    b'URL(x) Url(y) u\\72l(x) \\75rl(y) u\\52 L(z) u\\rl("w")',
    b'background: url(a); mask: url(\'b\')',
    b'@font-face{font-family:F;src:url(f.woff2) format("woff2"),url(\'f.woff\')}',
    b'a{b:image-set(url(a.png) 1x, "b.png" 2x)} @media print{a{b:c(url(x))}}',
    b'+url(a) -->url(b) a,url(c) <!--url(d)',
    b'url(a"\\)url(b)) url(c) url("a" url(b)) url(x)url(y)',
    b'url(a\\29 b) url(\\61\\62 c) url(\\41\r\nB) url(\\(\\)\\ \\") url("a\\"b") url(\'a\\\'b"c\')',
    b'url("a\\\nb\\\r\nc\\\rd\\\fe") url(\\0) url(\\110000) url(\\D800) url(\\10FFFF) url(\\0000411)',
    b'url(a\0b) url(\xff\xc3) url(\xed\xa0\x80) url(\xf0\x9f\x98) url(\xe2\x82x) url(\xc0\x80)',
    b'url(b\xc3\xbccher/\xf0\x9f\x98\x80.png) url(\fa\f) \xc3\xa9url(f) _url(g) url2(h)',
    b'/* url(a) */ url(b) /**/url(c)/*/url(d)*/ "url(e)" \'url("f")\' "\\"url(g)"',
    b'url(a"b) url(a\'b) url(a(b) url(a\x01b) url(a\x7f) url(a b) url(c)',
    b'url(\'a\n) url(c) url("x" y) url("x" "y") url("x",) url(x) y)',
    b'1url(a) .5url(b) 1e3url(c) 1eurl(d) 5%url(e) -url(a) --url(b) #url(c) @url(d) xurl(e)',
    b'url("a\nb") url(c)',
    b'url (a) url\\(a) ur\\\nl(a) url(z',
    b'@import url(a.css); a{b:url(c)} @import "a.css" screen; @import \'b.css\'; url(d)',
    b'@import url("a.css") print;@import url( \'b.css\' ); @IMPORT url(a) @\\69mport url(b)',
    b'@import/* c */\n url(c) @import;url(a) @imports url(b) @import{}url(c) @import url(a) url(b)',
    b'a{b:url(x)}@import url(a);@media print{@import url(b)} f(@import) url(c)',
]


def preprocessed(text):
    """The text as the tokenizer sees it: newlines made one, NUL replaced."""
    return (text.replace('\0', '\ufffd').replace('\r\n', '\n').replace('\r', '\n')
            .replace('\f', '\n'))


def tinycss2_refs(nodes, refs):
    """Appends (line, column, value) of every url reference in a list of component values."""
    after_import = False
    for i, node in enumerate(nodes):
        if node.type == 'whitespace':
            continue
        skipped, after_import = after_import, False
        if node.type == 'url':
            following = nodes[i + 1] if i + 1 < len(nodes) else None
            cut = following is not None and following.type == 'error' and \
                following.kind == 'eof-in-url'
            if not skipped and not cut:
                refs.append((node.source_line, node.source_column, node.value))
        elif node.type == 'function':
            held = [a for a in node.arguments if a.type != 'whitespace']
            if node.lower_name == 'url' and len(held) == 1 and held[0].type == 'string':
                if not skipped:
                    refs.append((node.source_line, node.source_column, held[0].value))
            else:
                tinycss2_refs(node.arguments, refs)
        elif node.type == 'at-keyword':
            after_import = node.lower_value == 'import'
        elif node.type in ('() block', '[] block', '{} block'):
            tinycss2_refs(node.content, refs)


def driver_refs(driver, css):
    """(line, column, value) of every reference the driver prints for css."""
    out = subprocess.run([driver], input=css, stdout=subprocess.PIPE, check=True).stdout
    refs = []
    for line in out.decode('ascii').splitlines():
        begin, _, value = line.split(' ')
        before = preprocessed(css[:int(begin)].decode('utf-8', 'replace'))
        refs.append((before.count('\n') + 1, len(before) - before.rfind('\n'),
                     bytes.fromhex(value).decode('utf-8')))
    return refs


def inputs(args):
    """(name, bytes) of every stylesheet to compare."""
    for i, css in enumerate(SAMPLES):
        yield 'sample %d' % i, css
    every = False
    for arg in args:
        if arg == '--every':
            every = True
            continue
        names = []
        for root, dirs, files in os.walk(arg):
            dirs.sort()
            names += [os.path.join(root, f) for f in sorted(files) if every or f.endswith('.css')]
        for name in names[:None if every else MOST_FILES]:
            with open(name, 'rb') as f:
                yield name, f.read()
        every = False


def main():
    driver, failures, count = sys.argv[1], 0, 0
    for name, css in inputs(sys.argv[2:]):
        want = []
        tinycss2_refs(tinycss2.parse_component_value_list(
            css.decode('utf-8', 'replace'), skip_comments=True), want)
        want = [(line, column, re.sub('[\ud800-\udfff]', '\ufffd', value))
                for line, column, value in want]
        got = driver_refs(driver, css)
        count += 1
        if got != want:
            failures += 1
            print('%s:\n  FindCssUrls %r\n  tinycss2    %r' % (name, got, want))
    print('%d stylesheets, %d differ' % (count, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
