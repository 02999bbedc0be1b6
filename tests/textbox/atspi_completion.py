#!/usr/bin/python3
"""The completion list as a screen reader hears it through AT-SPI.

Types "<di" into quillet and checks, from outside the program, that the list
is announced by its name with the item selected in it, that moving in the
list announces the next item, and that once an item is accepted the text is
announced as focused again, holding the item.

Usage: atspi_completion.py QUILLET   (on a display, with the accessibility
bus up: tests/textbox/CMakeLists.txt runs it through scripts/with-a11y-bus.sh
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

TEXT = "<p>\n"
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


def wait_for(what, probe, heard=None):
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
    fail("timed out waiting for %s; heard %r" % (what, heard))


def described(accessible):
    """(role, name) of an object, and of its parent; None for one gone."""
    try:
        parent = accessible.get_parent()
        return (accessible.get_role_name(), accessible.get_name(),
                parent.get_role_name() if parent else None, parent.get_name() if parent else None)
    except GLib.Error:
        return None


def find_editor_text():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != "Quillet":
            continue
        stack = [app]
        while stack:
            node = stack.pop()
            if "EditableText" in node.get_interfaces() and Atspi.Text.get_character_count(node) > 0:
                return node
            stack.extend(c for c in (node.get_child_at_index(k) for k in range(node.get_child_count())) if c)
    return None


def main():
    quillet = sys.argv[1]
    Atspi.init()
    events = []

    def heard(event):
        if event.detail1 == 1 or event.type == "focus:":
            events.append((event.type, described(event.source)))

    listener = Atspi.EventListener.new(heard)
    listener.register("object:state-changed:selected")
    listener.register("focus:")

    def announced(kind, item):
        """An event of `kind` about `item`, in the list named Completions."""
        return any(e[0] == kind and e[1] == ("list item", item, "list", "Completions") for e in events)

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "page.html")
        with open(path, "wb") as f:
            f.write(TEXT.encode("utf-8"))
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_STATE_HOME=os.path.join(work, "state"))
        program = subprocess.Popen([quillet, path], env=env)
        try:
            text = wait_for("the editor's text on the accessibility bus", find_editor_text)
            Atspi.Text.set_caret_offset(text, len(TEXT))
            wait_for("the caret to move", lambda: Atspi.Text.get_caret_offset(text) == len(TEXT))
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)],
                                    capture_output=True, text=True, timeout=TIMEOUT).stdout.split()
            if not window:
                fail("no window of quillet's")
            subprocess.run(["xdotool", "windowfocus", "--sync", window[-1]], timeout=TIMEOUT, check=True)

            events.clear()
            subprocess.run(["xdotool", "type", "--delay", "50", "<di"], timeout=TIMEOUT, check=True)
            wait_for("the list and its first item announced", lambda: announced("object:state-changed:selected",
                                                                              "dialog"), events)
            wait_for("the first item announced as focused", lambda: announced("focus:", "dialog"), events)

            events.clear()
            subprocess.run(["xdotool", "key", "Down"], timeout=TIMEOUT, check=True)
            wait_for("the next item announced", lambda: announced("object:state-changed:selected", "div")
                     and announced("focus:", "div"), events)

            events.clear()
            subprocess.run(["xdotool", "key", "Return"], timeout=TIMEOUT, check=True)
            wait_for("the text announced as focused again",
                     lambda: any(e[0] == "focus:" and e[1] and e[1][0] == "text" for e in events), events)
            expected = TEXT + "<div"
            wait_for("the accepted item in the text", lambda: Atspi.Text.get_text(text, 0, -1) == expected)
        finally:
            program.kill()
            program.wait(timeout=TIMEOUT)
    print("PASS: the completion list, its selected item and the return to the text heard through AT-SPI")


if __name__ == "__main__":
    main()
