#!/usr/bin/python3
"""The real program as a screen reader meets it, on a real X display with the accessibility bus
(run under xvfb-run and dbus-run-session).

The program is started with Qt's accessibility on and found through AT-SPI (python3-pyatspi), as
a screen reader finds it. The keys go to it as a user's keyboard gives them (xdotool). On each
page, turned with Ctrl+PgDn, every control on show that a user acts on must have a name; Tab
from the page tabs must walk the page's controls in their order, each named as the focus reaches
it, and come back to the tabs. With the question shown first (chosen on the settings page through
AT-SPI's own action on the option), Enter on the drill page's card area must make the card area
tell the question and then the answer, as events a screen reader hears. F10 must put the keyboard
on the menu bar and take it back; F10, Enter, Up, Enter then ends the program through its File
menu.

Usage: screen_reader_scenario.py PROGRAM
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
# Two cards in the list files' code page (Windows-1251).
CARDS = {"дом": "house", "кот": "cat"}
# What a user acts on; a control of another role is one too when the keyboard lands on it (a
# filler that hands the focus on to another control is none).
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB_LIST,
    pyatspi.ROLE_SPLIT_PANE,
}
PAGES = ["Заучивание", "Выучить", "Выучено", "Настройки"]
# The Tab stops of each page after its tab, by the names a screen reader says. A group of
# options is one stop, at the option chosen (the settings' third option at a first start).
TAB_STOPS = {
    "Заучивание": ["Карточка", "Режим автоматической работы"],
    "Выучить": ["Словарь «Выучить»", "Высота полей ввода", "Вопрос новой карточки",
                "Ответ новой карточки", "Добавлять в конец"],
    "Выучено": ["Словарь «Выучено»"],
    "Настройки": ["Задержка вопроса", "Задержка ответа", "Ротирующихся вопросов",
                  "Повторов вопроса", "Случайно",
                  "Приостанавливать работу при потере активности окна",
                  "Восстановить настройки", "Восстановить цвета и шрифты"],
}

folder = tempfile.mkdtemp()
runtime = tempfile.mkdtemp()
os.chmod(runtime, 0o700)
process = None
context = GLib.MainContext.default()


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def pump():
    """Lets the accessibility bus's messages in (the events heard so far)."""
    while context.iteration(False):
        pass


def wait_for(condition, what, seconds=20.0):
    end = time.monotonic() + seconds
    while True:
        pump()
        found = condition()
        if found:
            return found
        if time.monotonic() > end:
            fail(f"waited in vain for {what}")
        time.sleep(0.05)


def key(*keys):
    subprocess.run(["xdotool", "key", *keys], check=True)


def role_of(accessible):
    try:
        return accessible.getRole()
    except Exception:
        return None


def program_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        try:
            if application is not None and application.get_process_id() == process.pid:
                return application
        except Exception:
            continue
    return None


def main_frame(application):
    for child in application:
        if role_of(child) == pyatspi.ROLE_FRAME and child.name.startswith("Lexorin"):
            return child
    return None


def walk(accessible):
    """Every object below `accessible`, as a screen reader walks the tree; a table's cells are
    its own."""
    for child in accessible:
        if child is None:
            continue
        yield child
        if role_of(child) != pyatspi.ROLE_TABLE:
            yield from walk(child)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def needs_name(accessible):
    role = role_of(accessible)
    if role in INTERACTIVE:
        return True
    return (accessible.getState().contains(pyatspi.STATE_FOCUSABLE)
            and role not in (pyatspi.ROLE_FILLER, pyatspi.ROLE_SEPARATOR))


def describe(accessible):
    return f"{accessible.getRoleName()} '{accessible.name}'"


def page_tabs(frame):
    return [a for a in walk(frame) if role_of(a) == pyatspi.ROLE_PAGE_TAB]


def selected_page(frame):
    """The page shown: the list of the page tabs is named after it (Qt gives its tabs no
    selected state)."""
    for accessible in walk(frame):
        if role_of(accessible) == pyatspi.ROLE_PAGE_TAB_LIST:
            return accessible.name
    return None


# ---- What the screen reader hears: the focus moving, and names changing.
focused = []
renamed = []


def heard(event):
    try:
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1:
                focused.append((role_of(event.source), event.source.name))
        elif event.type.startswith("object:property-change:accessible-name"):
            renamed.append((role_of(event.source), event.source.name))
    except Exception:
        pass


def focus_after(keys, what, landed=lambda role, name: True):
    """Presses the keys and returns (role, name) of the object the focus moves to: the first one
    after the keys for which `landed` holds (the keys may move it in steps)."""
    # What the program told before the keys (it reaches us ahead of any answer we had since).
    pump()
    before = len(focused)
    key(*keys)
    return wait_for(lambda: next((f for f in focused[before:] if landed(*f)), None), what)


def check_names(frame, page):
    unnamed = [describe(a) for a in walk(frame)
               if showing(a) and needs_name(a) and not a.name.strip()]
    if unnamed:
        fail(f"on the page {page}, controls without a name: {unnamed}")


def check_tab_stops(page):
    stops = []
    # A grid's current cell takes the focus with the grid, and also as the grid is shown: the
    # stop is the grid.
    for _ in range(len(TAB_STOPS[page]) + 1):
        role, name = focus_after(["Tab"], f"the focus to move by Tab on the page {page}",
                                 lambda role, name: role != pyatspi.ROLE_TABLE_CELL)
        stops.append(name)
        if not name.strip():
            fail(f"Tab on the page {page} reached a control without a name ({role})")
    expected = TAB_STOPS[page] + [page]
    if stops != expected:
        fail(f"Tab on the page {page} walked {stops}, expected {expected}")


def main():
    with open(os.path.join(folder, "study"), "wb") as f:
        f.write("".join(f"{q}\r\n{a}\r\n" for q, a in CARDS.items()).encode("cp1251"))
    shutil.copy(PROGRAM, os.path.join(folder, "lexorin"))

    # Asking for the desktop starts the accessibility bus, which the program then finds.
    pyatspi.Registry.getDesktop(0)
    for event in ("object:state-changed:focused", "object:property-change:accessible-name"):
        pyatspi.Registry.registerEventListener(heard, event)

    global process
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([os.path.join(folder, "lexorin")], env=env)
    application = wait_for(program_application, "the program on the accessibility bus")
    frame = wait_for(lambda: main_frame(application), "the main window in the tree")
    wait_for(lambda: len(page_tabs(frame)) == 4, "the four page tabs")
    window = wait_for(lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
        capture_output=True, text=True).stdout.split(), "the main window on the display")[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    wait_for(lambda: selected_page(frame) == PAGES[0], "the drill page shown")

    # Every page, turned by the keyboard: its controls named, its Tab stops in order.
    for index, page in enumerate(PAGES):
        if index > 0:
            key("ctrl+Next")
            wait_for(lambda: selected_page(frame) == page, f"Ctrl+PgDn to show the page {page}")
        check_names(frame, page)
        check_tab_stops(page)
    # On around the end, and back with Ctrl+Shift+Tab.
    key("ctrl+Next")
    wait_for(lambda: selected_page(frame) == PAGES[0], "Ctrl+PgDn from the last page to the first")
    key("ctrl+shift+Tab")
    wait_for(lambda: selected_page(frame) == PAGES[3], "Ctrl+Shift+Tab back to the last page")

    # The question first: the settings page's option, chosen by the screen reader's action.
    option = wait_for(lambda: next((a for a in walk(frame)
                                    if role_of(a) == pyatspi.ROLE_RADIO_BUTTON
                                    and a.name == "Сначала вопрос"), None), "the option")
    option.queryAction().doAction(0)
    wait_for(lambda: option.getState().contains(pyatspi.STATE_CHECKED), "the option chosen")
    key("ctrl+Next")
    wait_for(lambda: selected_page(frame) == PAGES[0], "the drill page again")

    # Enter on the card area: the question is told, then the answer.
    role, name = focus_after(["Tab"], "the focus on the card area")
    if name != "Карточка":
        fail(f"the first Tab stop of the drill page is '{name}'")
    pump()
    renamed.clear()
    key("Return")

    def told(prefix):
        return next((name for role, name in renamed
                     if role == pyatspi.ROLE_FRAME and name.startswith(prefix)), None)

    question = wait_for(lambda: told("Вопрос: "), "the question told")[len("Вопрос: "):]
    if question not in CARDS:
        fail(f"the question told is '{question}'")
    answer = wait_for(lambda: told("Ответ: "), "the answer told")[len("Ответ: "):]
    if answer != CARDS[question]:
        fail(f"the answer told for '{question}' is '{answer}'")
    names = [name for role, name in renamed if role == pyatspi.ROLE_FRAME]
    if names.index("Вопрос: " + question) > names.index("Ответ: " + answer):
        fail(f"the answer was told before the question: {names}")
    key("Return")

    # F10 puts the keyboard on the menu bar and takes it back to the card area.
    menus = (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU)
    focus_after(["F10"], "F10 to put the focus on the menu bar",
                lambda role, name: role in menus)
    focus_after(["F10"], "F10 to give the focus back to the card area",
                lambda role, name: role == pyatspi.ROLE_FRAME
                and name.startswith(("Вопрос", "Ответ", "Карточка")))

    # F10, Enter opens the File menu; its last item ends the program.
    key("F10")
    key("Return")
    wait_for(lambda: any(role_of(a) == pyatspi.ROLE_MENU_ITEM and a.name == "Выйти из программы"
                         and showing(a) for a in walk(frame)), "the File menu open")
    key("Up", "Return")
    try:
        status = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        fail("the program did not end through its File menu")
    if status != 0:
        fail(f"the program ended with status {status}")
    print("PASS: the screen reader scenario")


try:
    main()
finally:
    if process is not None and process.poll() is None:
        process.kill()
        process.wait()
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)
