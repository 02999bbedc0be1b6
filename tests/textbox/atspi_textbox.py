#!/usr/bin/python3
"""The editor's text as a screen reader sees it through AT-SPI.

Opens a document in quillet and checks, from outside the program, that its
text and caret offset can be read, and that a typed character arrives as a
text-changed event at the right offset, followed by the caret's move.

Usage: atspi_textbox.py QUILLET   (on a display, with the accessibility bus
up: tests/textbox/CMakeLists.txt runs it through scripts/with-a11y-bus.sh
and xvfb-run)
"""

import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Umlauts: offsets and UTF-8 bytes differ. (Characters beyond the BMP are
# left to the unit test: Qt's bridge hands AT-SPI UTF-16 offsets as they are.)
TEXT = "<p>Gr\u00fc\u00dfe</p>\r\n<p>zwei</p>\r\n"
TIMEOUT = 20.0


def fail(message):
    print("FAIL:", message, flush=True)
    sys.exit(1)


def pump(seconds=0.05):
    """Lets AT-SPI's D-Bus traffic and event listeners run for a moment."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(what, probe):
    """The first true value of probe() within TIMEOUT seconds."""
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        try:
            value = probe()
        except GLib.Error:
            value = None
        if value:
            return value
        pump()
    fail("timed out waiting for " + what)


def find_editor_text():
    """The editor's text object: the one holding an editable text with our document."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != "Quillet":
            continue
        stack = [app]
        while stack:
            node = stack.pop()
            if "EditableText" in node.get_interfaces():
                if Atspi.Text.get_character_count(node) > 0:
                    return node
            stack.extend(c for c in (node.get_child_at_index(k) for k in range(node.get_child_count())) if c)
    return None


def main():
    quillet = sys.argv[1]
    Atspi.init()
    events = []

    def heard(event):
        events.append((event.type, event.detail1, event.detail2, event.any_data))

    listener = Atspi.EventListener.new(heard)
    listener.register("object:text-changed:insert")
    listener.register("object:text-caret-moved")

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "page.html")
        with open(path, "wb") as f:
            f.write(TEXT.encode("utf-8"))
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
        program = subprocess.Popen([quillet, path], env=env)
        try:
            text = wait_for("the editor's text on the accessibility bus", find_editor_text)
            if Atspi.Text.get_text(text, 0, -1) != TEXT:
                fail("the text read is %r" % Atspi.Text.get_text(text, 0, -1))
            if Atspi.Text.get_character_count(text) != len(TEXT):
                fail("character count %d, not %d" % (Atspi.Text.get_character_count(text), len(TEXT)))

            # The caret after the umlauts.
            caret = TEXT.index("</p>")
            Atspi.Text.set_caret_offset(text, caret)
            wait_for("the caret to move", lambda: Atspi.Text.get_caret_offset(text) == caret)
            # Qt's bridge answers the older GetTextAtOffset, not GetStringAtOffset.
            line = Atspi.Text.get_text_at_offset(text, caret, Atspi.TextBoundaryType.LINE_START)
            if line.content != TEXT[: TEXT.index("\n") + 1]:
                fail("the caret's line is %r" % line.content)

            # A key typed as a user types it, into the focused window.
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)],
                                    capture_output=True, text=True, timeout=TIMEOUT).stdout.split()
            if not window:
                fail("no window of quillet's")
            subprocess.run(["xdotool", "windowfocus", "--sync", window[-1]], timeout=TIMEOUT, check=True)
            events.clear()
            subprocess.run(["xdotool", "type", "x"], timeout=TIMEOUT, check=True)

            insert = ("object:text-changed:insert", caret, 1, "x")
            wait_for("a text-changed event for the typed x", lambda: insert in events)
            moved = ("object:text-caret-moved", caret + 1)
            wait_for("a caret-moved event after it", lambda: any(e[:2] == moved for e in events))
            expected = TEXT[:caret] + "x" + TEXT[caret:]
            if Atspi.Text.get_text(text, 0, -1) != expected:
                fail("after typing the text is %r" % Atspi.Text.get_text(text, 0, -1))
            if Atspi.Text.get_caret_offset(text) != caret + 1:
                fail("after typing the caret is at %d" % Atspi.Text.get_caret_offset(text))
        finally:
            program.kill()
            program.wait(timeout=TIMEOUT)
    print("PASS: text, caret and text-changed event read through AT-SPI")


if __name__ == "__main__":
    main()
