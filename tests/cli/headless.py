"""Headless Chromium for the tests that judge what vellumix-cli writes for the web: a page is
loaded from a file, its script puts JSON into <pre id="result">, and that JSON is read back from
the DOM Chromium dumps once the page has loaded."""
import json
import os
import re
import shutil
import subprocess
import sys


def find_browser():
    """Chromium's command, or None where it is not installed."""
    return shutil.which("chromium") or shutil.which("chromium-browser")


def page_result(browser, scratch, page):
    """The JSON the page's script put in <pre id="result">; a run without one fails the test."""
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + os.path.join(scratch, "profile"),
             "--virtual-time-budget=10000", "--dump-dom"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium refuses root otherwise
    dom = subprocess.run([browser, *flags, "file://" + page], capture_output=True,
                         timeout=120).stdout.decode("utf-8", "replace")
    found = re.search(r'<pre id="result">(.*?)</pre>', dom, re.S)
    try:
        return json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&"))
    except (AttributeError, ValueError):
        print("FAIL: the page gave no result:", dom[-500:])
        sys.exit(1)
