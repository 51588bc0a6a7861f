#!/usr/bin/python3
"""vellumix-cli --inline against PostCSS's url plugin (postcss-url, url: 'inline') on the same
stylesheet in the same run: 1,000 references to 200 icons (PNG and SVG, a few over the limit),
both with an 8 KiB inline limit. Both run as whole processes, the way a build runs them, pair by
pair; prints the median times and their ratio, PostCSS's own time with the plugin warm in its
process, and both outputs' sizes. Then --inline's peak resident memory against the size of a
document made of that stylesheet repeated, up to 100 MB.

PostCSS and the plugin are installed from the npm registry into BUILD/bench/postcss on the first
run (node and npm needed).

usage: inline_bench.py BUILD [PAIRS]     (BUILD: a build folder, e.g. build/dev)
"""
import json
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import time
import zlib

BUILD = os.path.abspath(sys.argv[1])
PAIRS = int(sys.argv[2]) if len(sys.argv) > 2 else 11
CLI = os.path.join(BUILD, "cli", "vellumix-cli")
HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(BUILD, "bench", "inline")
NODE_DIR = os.path.join(BUILD, "bench", "postcss")
LIMIT_KIB = 8


def install_postcss():
    """PostCSS and postcss-url in NODE_DIR, installed there once."""
    if os.path.isdir(os.path.join(NODE_DIR, "node_modules", "postcss-url")):
        return
    os.makedirs(NODE_DIR, exist_ok=True)
    subprocess.run(["npm", "install", "--prefix", NODE_DIR, "--no-audit", "--no-fund",
                    "--no-save", "postcss@8", "postcss-url@10"], check=True, stdout=sys.stderr)


def png(width, height, rng):
    """An icon-like PNG: a few colours in runs, so that it compresses as icons do."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    palette = [bytes(rng.randrange(256) for _ in range(4)) for _ in range(4)]
    rows = b""
    for _ in range(height):
        row = b""
        while len(row) < width * 4:
            row += rng.choice(palette) * rng.randrange(1, 6)
        rows += b"\x00" + row[:width * 4]
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def svg(rng):
    """An icon-like SVG: a few paths with coordinates."""
    paths = "".join(
        f'<path fill="#{rng.randrange(1 << 24):06x}" d="M{rng.randrange(24)} {rng.randrange(24)}'
        + "".join(f" L{rng.uniform(0, 24):.2f} {rng.uniform(0, 24):.2f}" for _ in range(rng.randrange(4, 30)))
        + ' Z"/>' for _ in range(rng.randrange(1, 6)))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
            f"  <title>icon</title>\n  {paths}\n</svg>\n").encode()


def make_site():
    """The icons and the stylesheet; the stylesheet's path."""
    rng = random.Random(7)
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(os.path.join(WORK, "icons"))
    names = []
    for i in range(200):
        if i % 4 == 3:
            name, data = f"i{i}.svg", svg(rng)
        elif i % 20 == 0:
            name, data = f"i{i}.png", png(64, 64, rng) + bytes(rng.randrange(256) for _ in range(9000))
        else:
            size = rng.choice([16, 16, 24, 32, 48])
            name, data = f"i{i}.png", png(size, size, rng)
        with open(os.path.join(WORK, "icons", name), "wb") as f:
            f.write(data)
        names.append(name)
    rules = [f".icon-{n} {{ background: url(icons/{names[n % 200]}) no-repeat center; width: 24px; }}\n"
             for n in range(1000)]
    sheet = os.path.join(WORK, "icons.css")
    with open(sheet, "w") as f:
        f.write("/* 1,000 references to 200 icons */\n" + "".join(rules))
    return sheet


def timed(args, into=None):
    """The wall time of one whole process, and what it printed (or wrote into that file)."""
    with open(into or os.devnull, "wb") as sink:
        t0 = time.perf_counter()
        p = subprocess.run(args, stdout=sink if into else subprocess.PIPE,
                           stderr=subprocess.PIPE, cwd=WORK)
        took = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit(f"{args[0]} failed ({p.returncode}): {p.stderr.decode()[:500]}")
    return took, p.stdout


def peak_rss_kib(args, stdin_path):
    """The peak resident memory of one process reading stdin_path, in KiB, as GNU time tells it
    (a child forked from here would count this interpreter's pages as its own until its exec)."""
    with open(stdin_path, "rb") as source:
        p = subprocess.run(["/usr/bin/time", "-f", "%M", *args], stdin=source,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=WORK)
    if p.returncode != 0:
        sys.exit(f"{args[0]} failed ({p.returncode}): {p.stderr.decode()[:300]}")
    return int(p.stderr.decode().split()[-1])


def main():
    install_postcss()
    sheet = make_site()
    ours_out, theirs_out = os.path.join(WORK, "vellumix.css"), os.path.join(WORK, "postcss.css")
    # Each writes its file as a build does, without -o's wait for the disk (fsync).
    ours_cmd = [CLI, "--inline", f"--max-size={LIMIT_KIB}K", sheet]
    env_node = ["node", os.path.join(HERE, "postcss_url.js")]
    theirs_cmd = [*env_node, sheet, theirs_out, str(LIMIT_KIB)]
    os.environ["NODE_PATH"] = os.path.join(NODE_DIR, "node_modules")
    ours, theirs = [], []
    for _ in range(PAIRS):
        ours.append(timed(ours_cmd, ours_out)[0])
        theirs.append(timed(theirs_cmd)[0])
    warm = json.loads(timed([*env_node, sheet, theirs_out, str(LIMIT_KIB), "11"])[1])["warm_ms"]
    mine, other = statistics.median(ours), statistics.median(theirs)
    with open(ours_out, "rb") as f:
        ours_text = f.read()
    with open(theirs_out, "rb") as f:
        theirs_text = f.read()
    print(f"1,000 references to 200 icons, --max-size={LIMIT_KIB}K / maxSize: {LIMIT_KIB}, "
          f"medians of {PAIRS} interleaved pairs")
    print("| measure | vellumix-cli --inline | postcss-url | ratio |")
    print("|---|---:|---:|---:|")
    print(f"| whole process | {mine * 1e3:.1f} ms | {other * 1e3:.1f} ms | {mine / other:.3f} x |")
    print(f"| against PostCSS's process() alone, warm | {mine * 1e3:.1f} ms | {warm:.1f} ms | "
          f"{mine * 1e3 / warm:.3f} x |")
    print(f"| output | {len(ours_text)} bytes | {len(theirs_text)} bytes | "
          f"{len(ours_text) / len(theirs_text):.3f} x |")
    print(f"| references inlined | {ours_text.count(b'data:')} | {theirs_text.count(b'data:')} | |")

    # Memory against the document's size: the stylesheet repeated, read from standard input.
    if not os.path.exists("/usr/bin/time"):
        print("\npeak memory: needs GNU time (/usr/bin/time)")
        return
    print("\n| document | peak RSS of --inline |")
    print("|---:|---:|")
    with open(sheet, "rb") as f:
        block = f.read()
    big = os.path.join(WORK, "big.css")
    for mb in (1, 10, 100):
        with open(big, "wb") as f:
            for _ in range(max(1, mb * 1000000 // len(block))):
                f.write(block)
        size = os.path.getsize(big)
        rss = peak_rss_kib([CLI, "--inline=css", f"--max-size={LIMIT_KIB}K", "-"], big)
        print(f"| {size / 1e6:.0f} MB | {rss / 1024:.1f} MB |")
    os.remove(big)


main()
