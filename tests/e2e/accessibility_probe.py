"""The window read through AT-SPI from another process, as a screen reader reads it.

   accessibility_probe.py FILE URI_FILE BIG_FILE

The program is already running on DISPLAY with its accessibility bridge on; FILE is the image
to type into the path box and URI_FILE holds its expected data URI; BIG_FILE is an image whose
result is too long to send in one message, put into the path box through AT-SPI. Input goes in with xdotool
(press and release), and Generate is pressed through the button's own accessible action.
"""
import base64
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

file_name, uri_file, big_name = sys.argv[1], sys.argv[2], sys.argv[3]
with open(uri_file) as f:
    expected = f.read()
context = GLib.MainContext.default()
events = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump(until, seconds=20):
    """Runs the event loop (so events arrive) until until() holds or time is up."""
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        if time.monotonic() > end:
            return False
        time.sleep(0.02)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def states(accessible):
    return set(accessible.getState().getStates())


def find_all(root, predicate):
    found, todo = [], [root]
    while todo:
        node = todo.pop()
        if node is None:
            continue
        if predicate(node):
            found.append(node)
        todo.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return found


app = None
def find_app():
    global app
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "Vellumix":
            app = a
    return app is not None and app.childCount > 0
if not pump(find_app):
    fail("no application named Vellumix on the accessibility bus")
window = app.getChildAtIndex(0)
if window.name != "Vellumix":
    fail("the window is named %r" % window.name)
if window.getRole() != pyatspi.ROLE_FRAME:  # what a screen reader announces as a window
    fail("the window's role is %r" % window.getRoleName())

texts = find_all(window, lambda a: a.getRole() == pyatspi.ROLE_TEXT)
path_boxes = [t for t in texts if pyatspi.STATE_EDITABLE in states(t)]
results = [t for t in texts if pyatspi.STATE_READ_ONLY in states(t)]
if len(path_boxes) != 1 or len(results) != 1:
    fail("texts: %r" % [(t.name, [pyatspi.stateToString(s) for s in states(t)]) for t in texts])
path_box, result = path_boxes[0], results[0]

# Names: the path box by its label, the buttons by their captions.
if path_box.name != "图像文件：":
    fail("the path box is named %r" % path_box.name)
buttons = {b.name: b for b in find_all(window, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)}
if sorted(buttons) != sorted(["浏览", "生成代码", "复制代码"]):
    fail("buttons named %r" % sorted(buttons))

# The result box: a read-only multi-line text, empty before Generate.
result_states = states(result)
for state in (pyatspi.STATE_MULTI_LINE, pyatspi.STATE_FOCUSABLE):
    if state not in result_states:
        fail("the result box is not %s" % pyatspi.stateToString(state))
if pyatspi.STATE_EDITABLE in result_states:
    fail("the result box says it is editable")
text = result.queryText()
if text.characterCount != 0:
    fail("the result box holds %d characters before Generate" % text.characterCount)


def heard(event):
    if event.source == result:
        events.append((event.type, event.detail1, event.detail2, event.any_data))
for kind in ("object:text-changed:insert", "object:text-caret-moved",
             "object:text-selection-changed"):
    pyatspi.Registry.registerEventListener(heard, kind)


def seen(kind, detail1=None):
    return any(e[0] == kind and (detail1 is None or e[1] == detail1) for e in events)


# The path typed into the box (it has the focus), then Generate through its accessible action.
xdotool("type", "--delay", "1", file_name)
if not pump(lambda: path_box.queryText().getText(0, -1) == file_name):
    fail("the path box holds %r" % path_box.queryText().getText(0, -1))
buttons["生成代码"].queryAction().doAction(0)
n = len(expected)
if not pump(lambda: result.queryText().characterCount == n):
    fail("after Generate the result box holds %d characters, expected %d"
         % (result.queryText().characterCount, n))
text = result.queryText()
if text.getText(0, 40) != expected[:40]:
    fail("it starts %r" % text.getText(0, 40))
for end in (n, -1):  # -1: to the end
    if text.getText(n - 12, end) != expected[-12:]:
        fail("it ends %r" % text.getText(n - 12, end))
if not pump(lambda: any(e[0] == "object:text-changed:insert" and e[1] == 0 and
                        expected.startswith(e[3]) and e[3] for e in events)):
    fail("no text-changed:insert event at 0 with the new text's start: %r" % events[:5])

# A line is one row of the box: a piece of the text that holds the offset, far shorter than it.
line, start, end = text.getTextAtOffset(n // 2, pyatspi.TEXT_BOUNDARY_LINE_START)
if not (start <= n // 2 < end and end - start < 200 and line == expected[start:end]):
    fail("the line at %d is [%d, %d) %r" % (n // 2, start, end, line[:40]))
after, a_start, a_end = text.getTextAfterOffset(n // 2, pyatspi.TEXT_BOUNDARY_LINE_START)
if a_start != end or after != expected[a_start:a_end]:
    fail("the line after it is [%d, %d), not from %d" % (a_start, a_end, end))
# Characters, and words: runs of letters and digits, or one other character.
for ask, offset, want in (
        (text.getTextAtOffset, 5, 5), (text.getTextAfterOffset, 5, 6),
        (text.getTextBeforeOffset, 5, 4)):
    got = tuple(ask(offset, pyatspi.TEXT_BOUNDARY_CHAR))
    if got != (expected[want], want, want + 1):
        fail("the character %s %d is %r" % (ask.__name__, offset, got))
for ask, offset, want in (
        (text.getTextAtOffset, 7, (5, 10)), (text.getTextAtOffset, 4, (4, 5)),
        (text.getTextAfterOffset, 7, (10, 11)), (text.getTextBeforeOffset, 7, (4, 5))):
    got = tuple(ask(offset, pyatspi.TEXT_BOUNDARY_WORD_START))
    if got != (expected[want[0]:want[1]], want[0], want[1]):
        fail("the word %s %d is %r, expected %r" % (ask.__name__, offset, got, want))

# The caret, moved by keys in the box: Ctrl+End to the end, then Ctrl+A selects everything.
result.queryComponent().grabFocus()
if not pump(lambda: pyatspi.STATE_FOCUSED in states(result)):
    fail("the result box did not take the focus")
del events[:]
xdotool("key", "ctrl+End")
if not pump(lambda: result.queryText().caretOffset == n and seen("object:text-caret-moved", n)):
    fail("after Ctrl+End the caret is at %d (events %r)" % (result.queryText().caretOffset, events))
xdotool("key", "Left")
if not pump(lambda: result.queryText().caretOffset == n - 1 and
            seen("object:text-caret-moved", n - 1)):
    fail("after Left the caret is at %d" % result.queryText().caretOffset)
xdotool("key", "ctrl+a")
if not pump(lambda: result.queryText().getNSelections() == 1 and
            tuple(result.queryText().getSelection(0)) == (0, n) and
            seen("object:text-selection-changed")):
    fail("after Ctrl+A the selections are %d, events %r"
         % (result.queryText().getNSelections(), events))

# A result of 97 MiB. Asked for the whole text, the box answers with its first 65,536
# characters: the whole of it would pass the bus's message limit, and the bus would drop the
# program. Each answer is capped so, wherever it starts.
with open(big_name, "rb") as f:
    head = f.read(3 * 65536)
big_start = ("data:image/png;base64," + base64.b64encode(head).decode())[:65536]
big_n = len("data:image/png;base64,") + (os.path.getsize(big_name) + 2) // 3 * 4
path_box.queryEditableText().setTextContents(big_name)
buttons["生成代码"].queryAction().doAction(0)
if not pump(lambda: result.queryText().characterCount == big_n, 120):
    fail("after Generate the result box holds %d characters, expected %d"
         % (result.queryText().characterCount, big_n))
text = result.queryText()
for start, end, want in ((0, -1, big_start), (0, big_n, big_start),
                         (1000, -1, None), (big_n - 10, -1, None)):
    try:
        got = text.getText(start, end)
    except Exception as e:  # the reply never came
        fail("getText(%d, %d) failed: %s" % (start, end, e))
    length = min(65536, big_n - start)
    if len(got) != length or (want is not None and got != want):
        fail("getText(%d, %d) gave %d characters, expected %d" % (start, end, len(got), length))
if result.queryText().characterCount != big_n:
    fail("the program is no longer on the bus")

# A caret or a selection set through the text interface is scrolled into view, as the keys
# scroll it: the character at the caret lies inside the box.
def in_view(offset):
    x, y, w, h = result.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    cx, cy, cw, ch = result.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return y <= cy and cy + ch <= y + h, (cy, y, y + h)
for what, act, caret in (
        ("setCaretOffset(500000)", lambda t: t.setCaretOffset(500000), 500000),
        ("setSelection to near the end", lambda t: t.setSelection(0, big_n - 300, big_n - 200),
         big_n - 200),
        ("addSelection near the start", lambda t: (t.removeSelection(0), t.addSelection(40, 70)),
         70)):
    act(result.queryText())
    if not pump(lambda: result.queryText().caretOffset == caret):
        fail("after %s the caret is at %d" % (what, result.queryText().caretOffset))
    seen_at = [None]
    def shown():
        inside, seen_at[0] = in_view(caret)
        return inside
    if not pump(shown, 5):
        fail("after %s the caret's character is at y=%d, the box spans %d-%d"
             % ((what,) + seen_at[0]))
print("ok")
