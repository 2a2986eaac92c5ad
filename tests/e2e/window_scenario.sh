#!/usr/bin/env bash
# The whole window as a user drives it, on a real X display (run under xvfb-run): start the drill
# with Enter, read the question from the clipboard, switch pages and come back, pause, open Help
# from the menu bar by keyboard and close it with Enter, leave through the File menu, and check
# the files the program left in its folder.
#
# Usage: window_scenario.sh PROGRAM. With LEXORIN_SHOTS set to a folder, a screenshot of each
# page with its File menu open is kept there.
set -euo pipefail

program=$1
shots=${LEXORIN_SHOTS:-}

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

isCard() { [[ $(clipboard) =~ ^(дом|q2|q3)$ ]]; }
clipboardChangedFrom() { isCard && [[ $(clipboard) != "$1" ]]; }

# The display's picture, kept when asked for; each differs from the one before.
shotLook=
shot() {
    if [[ -n $shots ]]; then
        mkdir -p "$shots"
        picture "$shots/$1.png" "$shotLook" || fail "the display did not settle for the picture $1"
        shotLook=$pictureLook
    fi
}

# Opens the File menu of the page shown (Alt reaches the menu bar, Enter opens its first menu),
# keeps a picture of it, and closes it again (the second Escape leaves the menu bar).
pictureWithFileMenu() {
    xdotool key alt Return
    waitFor menuOpen || fail "Alt, Enter opened no menu on the $1"
    shot "$1"
    xdotool key Escape Escape
    waitFor noMenuOpen || fail "Escape did not close the File menu on the $1"
}

# Three cards in the list files' code page (Windows-1251), one of them in Russian.
printf '\xe4\xee\xec\r\nhouse\r\nq2\r\na2\r\nq3\r\na3\r\n' >"$folder/study"
cards=$(od -An -tx1 "$folder/study")

startProgram
noteMenuBarAtRest

# Enter starts the drill; the question shown is on the clipboard, whichever side comes first.
xdotool key Return
waitFor isCard || fail "no question on the clipboard after the start: '$(clipboard)'"
first=$(clipboard)
shot drill-page

# Through the list pages and the settings page and back; each page brings its own menu.
pictureWithFileMenu drill-page-file-menu
for page in to-learn-page learnt-page settings-page; do
    xdotool key ctrl+Tab
    pictureWithFileMenu "$page-file-menu"
done
xdotool key ctrl+shift+Tab ctrl+shift+Tab ctrl+shift+Tab

# Back on the drill page the drill goes on: a new card's question comes to the clipboard.
waitFor clipboardChangedFrom "$first" || fail "the drill did not go on after the page changes"

# Enter pauses; the help item opens Help by keyboard, and Enter closes it.
xdotool key Return alt+question
waitFor visible '^Помощь$' || fail "the Help window did not open"
shot help-window
focusOn "$(shownWindow '^Помощь$')"
xdotool key Return
waitFor notVisible '^Помощь$' || fail "Enter did not close the Help window"

# The File menu's last item closes the window and ends the program. Without a window manager
# the closed window hands the keyboard to no one: it is given back to the main window first.
# The menu bar shows the help item chosen for a moment after Alt+? opened Help; Alt would enter
# it there, and Enter open Help again.
focusOn "$window"
waitFor menuBarAtRest || fail "the menu bar kept the help item as its current entry"
xdotool key alt Return
waitFor menuOpen || fail "Alt, Enter did not open the File menu again"
xdotool key Up Return
waitFor ended || fail "the program did not end through the File menu"
wait "$pid" || fail "the program ended with status $?"
pid=

# Written on closing: both lists as they were (no card reached the repeat limit in so short a
# run), the settings record and the window position.
[[ $(od -An -tx1 "$folder/study") == "$cards" ]] || fail "study changed: $(od -c "$folder/study")"
[[ -f $folder/learnt && ! -s $folder/learnt ]] || fail "learnt is missing or not empty"
[[ $(stat -c %s "$folder/data.dat") == 1168 ]] || fail "data.dat is not one settings record"
[[ $(stat -c %s "$folder/position.dat") == 24 ]] || fail "position.dat is not one position record"
[[ -f $folder/dir.dat ]] || fail "dir.dat is missing"
echo "PASS: the window scenario"
