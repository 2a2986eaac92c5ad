#!/usr/bin/env python3
"""The crash journal against a model of the lists, with the real program on a real X display
(run under xvfb-run).

Each round starts the program on the lists the round before left, drives a random sequence of
list commands on the to-learn page as a user gives them (cards typed into the entry memos,
the first or the last card deleted with the Delete key, the to-learn list cleared, the learnt
cards moved back, undo and redo), and kills the program with SIGKILL at a random moment. A
plain model follows every command. The program is then started again, takes up its journal
and is closed normally; the lists it writes must equal a state the model passed through no
more than 2 s before the kill (with a little slack for the keys still on their way), and the
journal must be gone.

Usage: journal_commands_scenario.py PROGRAM. LEXORIN_JOURNAL_KILLS sets the number of kills (6),
LEXORIN_SEED the random seed (printed at the start).
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1]
KILLS = int(os.environ.get("LEXORIN_JOURNAL_KILLS", "6"))
SEED = int(os.environ.get("LEXORIN_SEED", str(time.time_ns() % 1_000_000_007)))
TITLE = "^Lexorin 1.5$"
# How far behind the kill the journal may be, and the time keys may take to be handled.
LAG = 2.0
SLACK = 0.5
# The longest wait for anything: far beyond what a loaded two-core machine takes, reached only
# when what is waited for never comes.
WAIT_SECONDS = float(os.environ.get("LEXORIN_WAIT_SECONDS", "20"))

rng = random.Random(SEED)
folder = tempfile.mkdtemp()
runtime = tempfile.mkdtemp()
os.chmod(runtime, 0o700)
process = None


def fail(message):
    print(f"FAIL (seed {SEED}): {message}", file=sys.stderr)
    sys.exit(1)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def wait_for(condition, what):
    """Polls until the condition holds, for at most WAIT_SECONDS; then fails saying what never
    came. The scenario never sleeps to let the program catch up: X hands the program its events
    in the order they were sent, and where an effect must have come before the next step, this
    waits for it."""
    end = time.monotonic() + WAIT_SECONDS
    while not condition():
        if time.monotonic() > end:
            fail(f"waited {WAIT_SECONDS:g} s in vain: {what}")
        time.sleep(0.05)


def hold_for(seconds):
    """The scenario's own timing, where the time itself is the point: commands come at random
    moments, and the kill too. Never a wait for an effect: that is wait_for's."""
    time.sleep(seconds)


def main_window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def shown_menus():
    """The program's pop-up menus on the display: Qt shows each menu in a window of its own that
    bypasses the window manager (override-redirect), which none of its other windows does."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                           capture_output=True, text=True).stdout.split()
    return [w for w in found if "Override Redirect State: yes" in subprocess.run(
        ["xwininfo", "-id", w], capture_output=True, text=True).stdout]


def start_program():
    global process, window
    # Copied once: a copy made again over the last one can meet "text file busy" while the copy
    # that just ended is still being let go of by the system.
    if not os.path.exists(os.path.join(folder, "lexorin")):
        shutil.copy(PROGRAM, os.path.join(folder, "lexorin"))
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
    process = subprocess.Popen([os.path.join(folder, "lexorin")], env=env)
    wait_for(lambda: main_window() is not None, "the main window did not appear")
    window = main_window()
    # The X server has moved the keyboard there on return, ahead of any key sent after.
    xdotool("windowfocus", "--sync", window)


def end_program():
    global process
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        fail("the program did not end after SIGTERM")
    process = None
    if status != 0:
        fail(f"the program ended with status {status}")


def kill_program():
    global process
    process.send_signal(signal.SIGKILL)
    process.wait()
    process = None


def read_list(name):
    """The cards of a list file: (question, answer) pairs of its CR LF lines."""
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return ()
    lines = open(path, "rb").read().decode("cp1251").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) % 2:
        fail(f"{name} holds an odd number of lines: {lines!r}")
    return tuple(zip(lines[0::2], lines[1::2]))


def write_list(name, cards):
    with open(os.path.join(folder, name), "wb") as f:
        f.write("".join(f"{q}\r\n{a}\r\n" for q, a in cards).encode("cp1251"))


# Where the to-learn page's grid and question memo are, as fractions of the window: the grid
# fills the page above the entry panel, the memos are the panel at the page's bottom. Clicks on
# the same control land by turns a little to the left and to the right of the spot: two presses
# within a few pixels and a moment would be one double click (which opens a grid cell's editor),
# however quickly the commands follow each other.
clicks = 0


def click(x_fraction, y_from_bottom):
    global clicks
    clicks += 1
    x_fraction += 0.05 if clicks % 2 else -0.05
    geometry = dict(line.strip().split(": ", 1) for line in
                    xdotool("getwindowgeometry", window).splitlines()[1:])
    x, y = (int(v) for v in geometry["Position"].split(" ")[0].split(","))
    width, height = (int(v) for v in geometry["Geometry"].split("x"))
    # Without --sync, which waits for a move that never comes when the pointer is there already;
    # one command, so that the click comes after the move.
    xdotool("mousemove", str(x + int(width * x_fraction)), str(y + height - y_from_bottom),
            "click", "1")


def focus_grid():
    click(0.8, 220)


def focus_question_memo():
    click(0.2, 35)


def popup_item(downs):
    """Opens the grid's pop-up menu by keyboard and chooses the item `downs` enabled items down
    (negative: from the bottom)."""
    focus_grid()
    xdotool("key", "Menu")
    wait_for(shown_menus, "the Menu key opened no pop-up menu over the list")
    xdotool("key", *["Down" if downs > 0 else "Up"] * abs(downs), "Return")
    # The menu closes first, then runs the item's command.
    wait_for(lambda: not shown_menus(), "Enter did not close the list's pop-up menu")


class Model:
    """The two lists and the undo history as a user sees them: every command a step."""

    def __init__(self, study, learnt):
        self.state = (study, learnt)
        self.undo = []
        self.redo = []

    def step(self, state):
        self.undo.append(self.state)
        self.redo = []
        self.state = state


def command(model, count):
    """Gives one random command that applies to the model's state; returns its name."""
    study, learnt = model.state
    choices = ["add", "add", "add"]
    if study:
        choices += ["delete first", "delete last", "clear"]
    if learnt:
        choices.append("move back")
    if model.undo:
        choices += ["undo", "undo"]
    if model.redo:
        choices.append("redo")
    name = rng.choice(choices)
    if name == "add":
        card = (f"q{count}", f"a{count}")
        focus_question_memo()
        xdotool("type", "--delay", "20", card[0])
        xdotool("key", "Return")
        xdotool("type", "--delay", "20", card[1])
        xdotool("key", "Return")
        model.step((study + (card,), learnt))
    elif name in ("delete first", "delete last"):
        # "В начало словаря" and "В конец  словаря" come right before the pop-up's last item,
        # "Найти".
        popup_item(-3 if name == "delete first" else -2)
        xdotool("key", "Delete")
        model.step((study[1:], learnt) if name == "delete first" else (study[:-1], learnt))
    elif name == "clear":
        # Below "Отменить" and "Повторить" when they are enabled.
        popup_item(1 + bool(model.undo) + bool(model.redo))
        model.step(((), learnt))
    elif name == "move back":
        # Below the history items, "Очистить словарь", "Загрузить словарь" and "Сохранить
        # словарь" (the first and last of these enabled with a card to learn).
        popup_item(2 + bool(model.undo) + bool(model.redo) + 2 * bool(study))
        model.step((study + learnt, ()))
    elif name == "undo":
        focus_grid()
        xdotool("key", "ctrl+z")
        model.redo.append(model.state)
        model.state = model.undo.pop()
    else:
        focus_grid()
        xdotool("key", "ctrl+y")
        model.undo.append(model.state)
        model.state = model.redo.pop()
    return name


def show(state):
    study, learnt = state
    return "[" + " ".join(q for q, _ in study) + "] [" + " ".join(q for q, _ in learnt) + "]"


def main():
    print(f"seed {SEED}, {KILLS} kills", flush=True)
    write_list("study", tuple((f"s{i}", f"t{i}") for i in range(1, 6)))
    write_list("learnt", tuple((f"l{i}", f"m{i}") for i in range(1, 4)))
    count = 0
    for round_number in range(1, KILLS + 1):
        # Learnt cards to move back, when the rounds before moved them all.
        if not read_list("learnt"):
            write_list("learnt", tuple((f"l{round_number}.{i}", f"m{i}") for i in range(1, 3)))
        model = Model(read_list("study"), read_list("learnt"))
        start_program()
        xdotool("key", "ctrl+Tab")
        # Each state the lists pass through, with the time it stopped being the current one
        # (the end of the command that replaced it; None while current).
        history = [[model.state, None]]
        commands = []
        for _ in range(rng.randint(2, 14)):
            count += 1
            commands.append(command(model, count))
            history[-1][1] = time.monotonic()
            history.append([model.state, None])
            hold_for(rng.uniform(0.0, 0.8))
        hold_for(rng.choice([0.0, rng.uniform(0.0, 1.0), rng.uniform(LAG, LAG + 1.5)]))
        killed_at = time.monotonic()
        kill_program()

        start_program()
        end_program()
        if os.path.exists(os.path.join(folder, "journal")):
            fail(f"round {round_number}: the journal stayed after a normal close")
        restored = (read_list("study"), read_list("learnt"))
        allowed = [state for state, ended in history
                   if ended is None or ended >= killed_at - LAG - SLACK]
        if restored not in allowed:
            fail(f"round {round_number}: after {', '.join(commands)} the lists are "
                 f"{show(restored)}; allowed {' or '.join(show(s) for s in allowed)}; "
                 f"passed through {' -> '.join(show(s) for s, _ in history)}")
        back = len(history) - 1 - max(i for i, (s, _) in enumerate(history) if s == restored)
        print(f"round {round_number}: {len(commands)} commands ({', '.join(commands)}), "
              f"{back} lost: {show(restored)}", flush=True)
    print(f"PASS: the journal against the model of the lists ({KILLS} kills)")


try:
    main()
finally:
    if process is not None:
        process.kill()
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)
