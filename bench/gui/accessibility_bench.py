"""Per-call cost of reading the result box through AT-SPI: prints the mean time of a line read
at the middle of the text (getTextAtOffset, line boundary) and of a character count, over
COUNT calls, once the box holds LENGTH characters.
   accessibility_bench.py LENGTH COUNT"""
import sys
import time

import pyatspi

length, count = int(sys.argv[1]), int(sys.argv[2])
result = None
end = time.monotonic() + 60
while result is None and time.monotonic() < end:
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "Vellumix" or app.childCount == 0:
            continue
        found = pyatspi.findDescendant(
            app.getChildAtIndex(0),
            lambda a: a.getRole() == pyatspi.ROLE_TEXT and
            pyatspi.STATE_READ_ONLY in a.getState().getStates())
        if found is not None and found.queryText().characterCount == length:
            result = found
    time.sleep(0.05)
if result is None:
    sys.exit("no result box of %d characters" % length)
text = result.queryText()
t = time.perf_counter()
for _ in range(count):
    line = text.getTextAtOffset(length // 2, pyatspi.TEXT_BOUNDARY_LINE_START)
line_s = (time.perf_counter() - t) / count
t = time.perf_counter()
for _ in range(count):
    n = text.characterCount
count_s = (time.perf_counter() - t) / count
print("%d %.6f %.6f" % (length, line_s, count_s))
