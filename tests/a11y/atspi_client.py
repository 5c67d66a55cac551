#!/usr/bin/env python3
"""An AT-SPI client beside the screen reader: drives the calculator with xdotool and checks
what a client that follows the events knows about the log.

After each typed line the rows of the log (as the client library holds them, which it
updates only from the events it accepted) must show the same lines, with the same
meaning, as the log's text; rows must come and go with children-changed events; and
"&Abort Script" must send its state changes. Orca's flat review, walked up from the
command line, must meet each line of the log once (read from Orca's debug log). Prints
one line per check; exits 1 when any check failed.
    atspi_client.py SCRIPT_NAME ORCA_DEBUG_LOG
SCRIPT_NAME is a script file in the working directory that writes many lines.
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WINDOW = "Wexo's Calculator"
failures = []
events = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def pump(seconds):
    """Lets the client library deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def pump_until(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.1)
        try:
            if condition():
                return True
        except Exception:  # objects may go while the window changes
            pass
    return False


def on_event(event):
    try:
        source = event.source.name
    except Exception:
        source = "?"
    try:
        key = hash(event.source)
    except Exception:
        key = None
    events.append((event.type, source, event.detail1, event.any_data, key))


def find(root, role, name, depth=0):
    if root is None or depth > 12:
        return None
    try:
        if root.getRole() == role and root.name == name:
            return root
        for child in root:
            found = find(child, role, name, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and find(app, pyatspi.ROLE_FRAME, WINDOW) is not None:
            return app
    return None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def type_line(text):
    xdotool("type", "--delay", "60", text)
    xdotool("key", "Return")


def log_lines(log):
    text = log.queryText()
    return text.getText(0, text.characterCount).split("\n")[:-1]


MEANING = {"input", "result", "message"}
# What the client read of each row object: (name, description) by the object's hash.
known = {}


def rows_agree(log, label, since=0):
    """The rows the client holds against the log's own text: the rows are the newest
    lines, each named by its text and described by its meaning."""
    lines = log_lines(log)
    rows = [log.getChildAtIndex(i) for i in range(log.childCount)]
    names = [row.name for row in rows]
    descriptions = [row.description for row in rows]
    shown = lines[-len(rows):] if rows else []
    check(len(rows) > 0 and names == shown,
          "%s: %d rows named as the newest lines of the log" % (label, len(rows)))
    if names != shown:
        print("      rows: %r\n      log:  %r" % (names[-6:], shown[-6:]))
    check(all(d in MEANING for d in descriptions),
          "%s: each row says what its line is" % label)
    # A row the client read before and still holds must say the same, unless an event
    # told the client that it changed.
    told = {e[4] for e in events[since:] if e[0].startswith("object:property-change")}
    stale = [row.name for row in rows
             if hash(row) in known and hash(row) not in told
             and known[hash(row)] != (row.name, row.description)]
    check(not stale, "%s: no row changed without an event" % label)
    if stale:
        print("      changed silently: %r" % stale[:6])
    for row in rows:
        known[hash(row)] = (row.name, row.description)
    return rows


def utterances(orca_log, start):
    """What Orca said from line start of its debug log on."""
    with open(orca_log, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")[start:]
    said = []
    for line in lines:
        match = re.search(r"SPEECH OUTPUT: '(.*)' ?\[?\{'established", line)
        if match:
            said.append(match.group(1))
    return said


def log_length(orca_log):
    with open(orca_log, encoding="utf-8", errors="replace") as f:
        return f.read().count("\n")


def flat_review_up(orca_log, count):
    """Orca's flat review, one line up at a time (keypad 7), from where the focus is: what
    it said for each step (an announcement that comes meanwhile is not a step)."""
    start = log_length(orca_log)

    def review():
        return [u for u in utterances(orca_log, start) if not u.startswith("notification ")]

    for _ in range(count):
        heard = len(review())
        xdotool("key", "KP_Home")
        pump_until(lambda: len(review()) > heard, 15)
        pump(0.3)
    # Leave flat review (keypad minus) so that typing goes on as before.
    xdotool("key", "KP_Subtract")
    pump(0.5)
    return review()[:count]


def main():
    script_name, orca_log = sys.argv[1], sys.argv[2]
    for kind in ("object:children-changed", "object:property-change:accessible-name",
                 "object:property-change:accessible-description",
                 "object:state-changed:sensitive", "object:state-changed:enabled",
                 "object:text-changed"):
        pyatspi.Registry.registerEventListener(on_event, kind)

    found = pump_until(lambda: application() is not None, 60)
    check(found, "the window is on the accessibility bus")
    if not found:
        return 1
    app = application()
    frame = find(app, pyatspi.ROLE_FRAME, WINDOW)
    log = find(frame, pyatspi.ROLE_LIST, "Console log")
    abort = find(frame, pyatspi.ROLE_MENU_ITEM, "Abort Script")
    check(log is not None, "the log is a list named \"Console log\"")
    check(abort is not None and not abort.getState().contains(pyatspi.STATE_SENSITIVE),
          "\"Abort Script\" is there and disabled while nothing runs")
    if log is None or abort is None:
        return 1
    rows_agree(log, "at start")

    # Each typed line: its echo and its result come as rows (children-changed), the rows
    # the client already read keep their text.
    invalid = "compile error in line 1: invalid expression"
    lines = [("2^10", "1024"), ("1/0", "math error"), ("x:=7", "7"), ("x*6", "42"),
             ("sqrt(2)", "1.4142135623731"), ("2+", invalid), ("(", invalid), ("3-4", "-1")]
    for typed, result in lines:
        before = len(events)
        count = len(log_lines(log))
        spoken = log_length(orca_log)
        type_line(typed)
        grew = pump_until(lambda: len(log_lines(log)) > count + 1
                          and log_lines(log)[-1] == result, 20)
        pump(0.5)
        check(grew, "«%s» added its lines to the log" % typed)
        # Orca speaks the result before the next line is typed (it may be a little behind).
        # A failed line is told with its reason after the message.
        told = pump_until(lambda: any(u.startswith("notification %s." % result)
                                      for u in utterances(orca_log, spoken)), 30)
        check(told, "Orca said \"%s\" after «%s»" % (result, typed))
        rows_agree(log, "after «%s»" % typed, before)
        # The echo and the result: two rows came (and as many went once the box is full).
        came = [e for e in events[before:] if e[0] == "object:children-changed:add"
                and e[4] == hash(log)]
        check(len(came) >= 2, "after «%s»: a children-changed event for each new row (%d)"
              % (typed, len(came)))

    # Flat review from the command line up: the newest lines of the log, each once (the
    # rows and the log's text cover the same lines; only the rows have a place on screen).
    said = flat_review_up(orca_log, 4)
    expected = ["-1", "3-4", invalid, "("]
    check(said == expected, "flat review reads each line of the log once")
    if said != expected:
        print("      heard: %r" % said)

    # A program waiting for input: "&Abort Script" says it became enabled, and disabled
    # again when the run ends.
    before = len(events)
    type_line("input q")
    pump_until(lambda: abort.getState().contains(pyatspi.STATE_SENSITIVE), 20)
    pump(0.5)
    check(any(e[0] == "object:state-changed:sensitive" and e[1] == "Abort Script"
              and e[2] == 1 for e in events[before:]),
          "\"Abort Script\" sends its state change when input waits")
    before = len(events)
    type_line("5")
    pump_until(lambda: not abort.getState().contains(pyatspi.STATE_SENSITIVE), 20)
    pump(0.5)
    check(any(e[0] == "object:state-changed:sensitive" and e[1] == "Abort Script"
              and e[2] == 0 for e in events[before:]),
          "\"Abort Script\" sends its state change when the run ends")

    # A script that writes many lines, started from the script list with the mouse.
    xdotool("key", "alt+s")
    found = pump_until(lambda: find(frame, pyatspi.ROLE_LIST_ITEM, script_name) is not None, 20)
    check(found, "the script list shows \"%s\"" % script_name)
    if found:
        item = find(frame, pyatspi.ROLE_LIST_ITEM, script_name)
        box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2))
        before = len(events)
        shown = {hash(log.getChildAtIndex(i)) for i in range(log.childCount)}
        xdotool("click", "--repeat", "2", "--delay", "80", "1")
        ended = pump_until(lambda: log_lines(log)[-1] == "4321", 30)
        pump(1.0)
        check(ended, "the script ran to its end report")
        rows_agree(log, "after the script", before)
        # Every row shown before the run and gone now was told gone.
        told_gone = {hash(e[3]) for e in events[before:]
                     if e[0] == "object:children-changed:remove" and e[4] == hash(log)}
        now = {hash(log.getChildAtIndex(i)) for i in range(log.childCount)}
        check(shown - now and not (shown - now) - told_gone,
              "each row that scrolled out went with a children-changed event (%d of %d)"
              % (len((shown - now) & told_gone), len(shown - now)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
