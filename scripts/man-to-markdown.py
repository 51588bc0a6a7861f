#!/usr/bin/env python3
"""Writes a manual page as Markdown, for reading on the web: docs/cli.md is made from
cli/vellumix-cli.1.in with
    python3 scripts/man-to-markdown.py cli/vellumix-cli.1.in > docs/cli.md
and a test makes it again and compares, so the two never say different things.

It reads the few man(7) macros our pages use: .TH .SH .PP .TP, the font macros (.B .I .BR .RB
.BI .IR .RI), .RS/.RE around .EX/.EE examples, and the escapes \\fB \\fI \\fR \\fP \\- \\e \\&
\\(ha. Bold (what is typed as it stands) becomes code, italic (what stands for something) stays
italic; an entry of .TP becomes a heading of its own, so each option has an anchor.
"""
import re
import sys

WIDTH = 100
FONTS = {'B': 'B', 'I': 'I', 'R': 'R'}
ALTERNATING = {'BR': 'BR', 'RB': 'RB', 'BI': 'BI', 'IB': 'IB', 'IR': 'IR', 'RI': 'RI'}


def arguments(text):
    """A macro line's arguments, as roff splits them: at spaces, "..." holding spaces, "" a quote."""
    args, at = [], 0
    while at < len(text):
        if text[at] == ' ':
            at += 1
        elif text[at] == '"':
            arg, at = '', at + 1
            while at < len(text):
                if text.startswith('""', at):
                    arg, at = arg + '"', at + 2
                elif text[at] == '"':
                    at += 1
                    break
                else:
                    arg, at = arg + text[at], at + 1
            args.append(arg)
        else:
            end = text.find(' ', at)
            end = len(text) if end < 0 else end
            args.append(text[at:end])
            at = end
    return args


def plain(text):
    """The text with roff's character escapes read; font changes are left to segments()."""
    return (text.replace('\\-', '-').replace('\\(ha', '^').replace('\\&', '')
            .replace('\\e', '\0'))  # a backslash, kept apart from the escapes until the end


def segments(text, font):
    """(font, text) pieces of a roff text in `font`, following its \\f changes."""
    out, previous = [], font
    for piece in re.split(r'(\\f[BIRP])', plain(text)):
        if re.fullmatch(r'\\f[BIRP]', piece):
            wanted = previous if piece[2] == 'P' else piece[2]
            previous, font = font, wanted
        elif piece:
            out.append((font, piece.replace('\0', '\\')))
    return out


def escaped(text):
    """Plain text that Markdown shows as it stands."""
    text = text.replace('\\', '\\\\').replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')
    return re.sub(r'([*_`\[\]~])', r'\\\1', text)


def markdown(pieces):
    """Markdown for (font, text) pieces: bold as code, italic as emphasis."""
    merged = []
    for font, text in pieces:
        if merged and merged[-1][0] == font:
            merged[-1] = (font, merged[-1][1] + text)
        else:
            merged.append((font, text))
    out = ''
    for font, text in merged:
        if font == 'B':
            ticks = '``' if '`' in text else '`'
            pad = ' ' if text.startswith('`') or text.endswith('`') else ''
            out += ticks + pad + text + pad + ticks
        elif font == 'I' and text.strip():
            lead, core, trail = re.fullmatch(r'(\s*)(.*?)(\s*)', text, re.S).groups()
            out += lead + '*' + escaped(core) + '*' + trail
        else:
            out += escaped(text)
    return out


def line_pieces(line):
    """The pieces of one source line: a font macro's, or a text line's in roman."""
    if not line.startswith('.'):
        return segments(line, 'R')
    name, _, rest = line[1:].partition(' ')
    args = arguments(rest)
    if name in FONTS:
        return segments(' '.join(args), FONTS[name])
    fonts = ALTERNATING[name]
    pieces = []
    for i, arg in enumerate(args):
        pieces += segments(arg, fonts[i % 2])
    return pieces


def wrapped(text):
    """A paragraph's text in lines of at most WIDTH columns where it can; a word that would start
    a list, a heading or a rule at the start of a line stays at the end of the line before."""
    hazard = re.compile(r'([-+*]|\d+[.)]|#+|=+|-+|&gt;)')
    lines = []
    for word in text.split(' '):
        if not word:
            continue
        if lines and (len(lines[-1]) + 1 + len(word) <= WIDTH or hazard.fullmatch(word)):
            lines[-1] += ' ' + word
        else:
            lines.append(word)
    return lines


def convert(source):
    out = []
    paragraph = []  # the pieces of the paragraph being read, each line's apart

    def end_paragraph():
        if paragraph:
            text = ' '.join(markdown(pieces) for pieces in paragraph if pieces)
            out.extend(wrapped(text))
            out.append('')
            paragraph.clear()

    lines = iter(source.split('\n'))
    for line in lines:
        if line.startswith('.\\"') or line == '.':
            continue
        macro = line[1:].split(' ', 1)[0] if line.startswith('.') else None
        if macro == 'TH':
            title = arguments(line[4:])[0].lower()
            out += ['<!-- Made from the manual page, cli/vellumix-cli.1.in, by',
                    '     scripts/man-to-markdown.py: edit the page and make this file again. -->',
                    '', '# %s(1)' % title, '']
        elif macro == 'SH':
            end_paragraph()
            out += ['## ' + ' '.join(arguments(line[4:])).capitalize(), '']
        elif macro in ('PP', 'RS', 'RE'):
            end_paragraph()
        elif macro == 'TP':
            end_paragraph()
            term = markdown(line_pieces(next(lines)))
            out += ['### ' + term, '']
        elif macro == 'EX':
            end_paragraph()
            out.append('```')
            for example in lines:
                if example == '.EE':
                    break
                out.append(''.join(text for _, text in segments(example, 'R')))
            out += ['```', '']
        elif macro is None or macro in FONTS or macro in ALTERNATING:
            paragraph.append(line_pieces(line))
        else:
            sys.exit('man-to-markdown: line not understood: ' + line)
    end_paragraph()
    while out and out[-1] == '':
        out.pop()
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    with open(sys.argv[1], encoding='utf-8') as page:
        sys.stdout.write(convert(page.read()))
