#!/usr/bin/env python3
"""What a blind user hears, with Orca alone on the accessibility bus: types into the
calculator with xdotool at human pace (60 ms a key) and reads Orca's debug log, nothing
else. No AT-SPI client runs meanwhile (its traffic could wake Orca or the window and
hide a screen reader that waits).

Each typed line: the next one is typed as soon as the answer of the one before was
spoken; every answer must be spoken within 2 s of Enter. At the end, the announcements
Orca made ("notification ...") must be the expected ones, each once, in order. Between
the lines: the completion list's names as they are selected, the preview (after a pause
in typing) and the call hint as the command line's description, the reason a line
failed, the rows of the variables panel, the New Script dialog, a waiting input and a
script's paced output with its end report.
Prints one line per check, and "latency" figures; exits 1 when any check failed.
    orca_alone.py ORCA_DEBUG_LOG SCRIPT_NAME WINDOW_ID
There is no window manager: after a dialog closes, the window is given the keyboard focus
again (WINDOW_ID, from xdotool), as a window manager would.
"""
import datetime
import os
import re
import subprocess
import sys
import time

LIMIT = 2.0  # seconds from Enter to the spoken answer
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class OrcaLog:
    """Orca's debug log: "HH:MM:SS.ffffff - SPEECH OUTPUT: 'text'{...}" lines."""
    SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)' ?\[?\{'established")

    def __init__(self, path):
        self.path = path

    def lines(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            return f.read().split("\n")

    def mark(self):
        return len(self.lines())

    def said(self, start, end=None):
        """(seconds of the day, text) of each utterance from line start on."""
        out = []
        for line in self.lines()[start:end]:
            m = self.SPOKEN.match(line)
            if m:
                out.append((int(m[1]) * 3600 + int(m[2]) * 60 + float(m[3]), m[4]))
        return out

    def wait(self, start, wanted, seconds):
        """The first utterance from line start on for which wanted(text) holds, or None."""
        end = time.monotonic() + seconds
        while True:
            for when, text in self.said(start):
                if wanted(text):
                    return when, text
            if time.monotonic() > end:
                return None
            time.sleep(0.05)


def evidence(what):
    """A missed answer: what Orca and the window are doing now, into stall.txt in
    NOMIRA_A11Y_EVIDENCE: Orca's kernel wait, both processes' Unix sockets with the bytes
    queued on them (data Orca does not read shows as its Recv-Q; a reply held back by the
    window as its Send-Q), and Orca's Python and C stacks (gdb with python3-dbg)."""
    out, orca, app = (os.environ.get(v) for v in
                      ("NOMIRA_A11Y_EVIDENCE", "NOMIRA_A11Y_ORCA_PID", "NOMIRA_A11Y_APP_PID"))
    if not out or not orca:
        return
    with open(os.path.join(out, "stall.txt"), "a", encoding="utf-8") as f:
        f.write("== %s, at %s\n" % (what, datetime.datetime.now().time()))

        def run(command, keep=lambda line: True):
            try:
                done = subprocess.run(command, capture_output=True, text=True, timeout=90)
                text = done.stdout + done.stderr
            except (OSError, subprocess.TimeoutExpired) as e:
                text = "%s: %s\n" % (command[0], e)
            f.write("-- %s\n%s\n" % (" ".join(command),
                                       "\n".join(l for l in text.split("\n") if keep(l))))

        run(["cat", "/proc/%s/wchan" % orca, "/proc/%s/stat" % orca])
        pids = ["pid=%s," % p for p in (orca, app) if p]
        run(["ss", "-xp"], lambda l: l.startswith("Netid") or any(p in l for p in pids))
        run(["gdb", "-p", orca, "-batch", "-ex", "py-bt", "-ex", "bt"])


def now_of_day():
    t = datetime.datetime.now()
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=60)


def keys(*names):
    """Each key as a person presses it. A chord holds its modifier a moment before the
    key, as hands do: Qt holds each key until the accessibility registry answered, but a
    shortcut goes through at once, so a modifier pressed a few milliseconds before its
    letter can reach the window after the shortcut ran and, released alone, open the menu
    bar's keyboard navigation."""
    for name in names:
        *mods, key = name.split("+")
        for mod in mods:
            xdotool("keydown", mod)
            time.sleep(0.15)
        xdotool("key", key)
        for mod in reversed(mods):
            time.sleep(0.05)
            xdotool("keyup", mod)
        time.sleep(0.06)


def notice(text):
    """Orca's words for an announcement of text (Orca adds a full stop unless the text
    ends in a quotation mark)."""
    return "notification %s%s" % (text, "" if text.endswith('"') else ".")


def main():
    orca, script, window = OrcaLog(sys.argv[1]), sys.argv[2], sys.argv[3]
    start = orca.mark()
    expected = []  # every announcement, in order
    latencies = []

    def line(typed, answer):
        """Types a line and Enter; the answer must be spoken within LIMIT seconds."""
        mark = orca.mark()
        if typed:
            xdotool("type", "--delay", "60", typed)
        xdotool("key", "Return")
        entered = now_of_day()
        expected.append(answer)
        heard = orca.wait(mark, lambda t: t == notice(answer), LIMIT + 8)
        if not heard:
            check(False, "«%s»: Orca said \"%s\"" % (typed, answer))
            evidence("no \"%s\" after «%s»" % (answer, typed))
            return
        latency = heard[0] - entered
        latencies.append(latency)
        check(latency <= LIMIT, "«%s»: Orca said \"%s\" %.2f s after Enter" % (typed, answer, latency))

    def tab_to(wanted, mark):
        """Tab until Orca presents what wanted matches, listening after each Tab to where
        the focus went (as a person does; under load Orca may take a second or two)."""
        for _ in range(6):
            if orca.wait(mark, wanted, 0.3):
                return
            step = orca.mark()
            keys("Tab")
            orca.wait(step, lambda t: not t.endswith(" "), 5)  # key echoes end in a space

    def heard(what, wanted, mark, seconds=5):
        got = orca.wait(mark, wanted, seconds)
        if not check(got is not None, what + (" (%r)" % got[1] if got else "")):
            evidence(what)
        return got

    # Results, messages and failures, each typed as soon as the one before was spoken.
    invalid = "compile error in line 1: invalid expression"
    for typed, answer in [("2^10", "1024"), ("1/0", "math error"), ("x:=7", "7"),
                          ("x*6", "42"), ("sqrt(2)", "1.4142135623731"), ("3-4", "-1"),
                          ("2+", invalid + '. nothing after "+"'),
                          ("7*(1", invalid + '. missing ")": this "(" is never closed'), ("5*5", "25")]:
        line(typed, answer)

    # The preview as the command line's description, heard once typing paused.
    mark = orca.mark()
    xdotool("type", "--delay", "60", "7*6")
    heard("a pause after «7*6»: Orca reads the preview, \"= 42\"", lambda t: "= 42" in t, mark)
    line("", "42")

    # The call hint as the command line's description, heard as it appears while typing.
    mark = orca.mark()
    xdotool("type", "--delay", "60", "sqrt(")
    heard("typing «sqrt(»: Orca reads the call hint as it appears",
          lambda t: t.startswith("sqrt(x)") and "\u2014" in t, mark)
    line("81)", "9")

    # Completion: each name of the list as it is selected (the list does not take the
    # focus, but Qt tells its current item as the focus); when the name is picked, the
    # command line again, with the call hint as its description.
    mark = orca.mark()
    xdotool("type", "--delay", "60", "si")
    keys("Tab")
    heard("Tab after «si»: Orca read the first name offered, \"sin\"", lambda t: t == "sin.", mark)
    mark = orca.mark()
    keys("Down")
    heard("Down: Orca read the name selected, \"sinh\"", lambda t: t == "sinh.", mark)
    mark = orca.mark()
    keys("Return")
    heard("picking \"sinh\": Orca is back in the command line",
          lambda t: t.startswith("Command line"), mark)
    heard("and reads the call hint of sinh as its description",
          lambda t: t.startswith("sinh(x)") and "\u2014" in t, mark)
    line("0)", "0")
    line("log(2,8)", "3")

    # A waiting input is announced; the answer goes into the variable.
    line("input q", "answer for q")
    mark = orca.mark()
    xdotool("type", "--delay", "60", "6*7")
    xdotool("key", "Return")
    time.sleep(1)
    line("q", "42")

    # The variables panel: shown from the menu bar, its rows read as the focus meets them.
    mark = orca.mark()
    keys("alt+v")
    tab_to(lambda t: t.startswith("Variables"), mark)
    heard("Tab reached the variables panel", lambda t: t.startswith("Variables"), mark, 1)
    heard("and Orca reads its current row", lambda t: re.match(r"\w+ = ", t), mark)
    # Letters typed on the panel go on in the command line: its rows are walked with the
    # arrows (Ans, the backtick, then a to z).
    mark = orca.mark()
    keys("End")
    keys("Up")
    keys("Up")
    heard("the panel's row of x is read: \"x = 7\"", lambda t: t.startswith("x = 7"), mark)
    mark = orca.mark()
    for _ in range(7):
        keys("Up")
    heard("the panel's row of q is read: \"q = 42\"", lambda t: t.startswith("q = 42"), mark)
    mark = orca.mark()
    keys("alt+v")
    heard("hiding the panel: Orca is back in the command line",
          lambda t: t.startswith("Command line"), mark)

    # The New Script dialog: its title and its prompt.
    mark = orca.mark()
    keys("alt+n")
    heard("the New Script dialog's title is read", lambda t: "New Script" in t, mark)
    heard("the dialog's prompt is read", lambda t: "Input script name:" in t, mark)
    keys("Escape")
    mark = orca.mark()
    xdotool("windowfocus", "--sync", window)
    heard("with the dialog gone, Orca is back in the window",
          lambda t: t.startswith("Wexo's Calculator"), mark)

    # A script that writes a hundred lines: started from the script list with Enter, its
    # output paced, its end report at once. A run as quick as this one is told in one
    # announcement, from its start to its report.
    mark = orca.mark()
    keys("alt+s")
    tab_to(lambda t: t == "Scripts.", mark)
    heard("Tab reached the script list", lambda t: t == "Scripts.", mark, 1)
    heard("and Orca reads the script that Enter starts, \"%s\"" % script,
          lambda t: t.startswith(script), mark)
    # Enter runs the script the user moved to: Home, as a user checks where the list is.
    keys("Home")
    mark = orca.mark()
    keys("Return")
    got = heard("the script ran to its end report, \"4321\"",
                lambda t: t.startswith("notification ") and t.endswith("4321."), mark, 30)
    said = [t for _, t in orca.said(mark)]
    one_by_one = len([t for t in said if re.search(r"[0-9]007", t)])
    check(one_by_one <= 3, "the script's hundred lines were not read one by one (%d spoken)"
          % one_by_one)
    run = [t for t in said if t.startswith("notification ")]
    keys("alt+s")  # the list hidden again, as at the start
    if got:
        # What the run told from its start to its report, as Orca said it.
        told = run[:run.index(got[1]) + 1]
        check(told[0].startswith(notice("compiling and executing script " + script)[:-1]),
              "the run was told from its start (%r)" % told[0])
        expected.extend(t[len("notification "):-1] for t in told)

    # Every announcement once, in order, and nothing else announced.
    told = [t for _, t in orca.said(start) if t.startswith("notification ")]
    want = [notice(t) for t in expected]
    check(told == want, "Orca announced each answer once, in order (%d)" % len(want))
    if told != want:
        print("      told:     %r\n      expected: %r" % (told, want))
    typed_again = [t for _, t in orca.said(start) if "2^10" in t or "2 caret 10" in t]
    check(not typed_again, "the typed line was not spoken again")
    if latencies:
        print("latency: max %.2f s, mean %.2f s, lines %d, misses %d"
              % (max(latencies), sum(latencies) / len(latencies), len(latencies),
                 len([f for f in failures if "Orca said" in f])), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
