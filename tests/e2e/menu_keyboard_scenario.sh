#!/usr/bin/env bash
# The keyboard after a menu of the menu bar, on a real X display (run under xvfb-run): a click
# on "Файл" opens the File menu, Escape closes it, and Enter then starts the drill (and a second
# Enter pauses it) instead of opening the menu again and choosing its first item, which acts on
# the to-learn list. The same holds when the pointer slid from "Файл" on to "Вид", whose menu
# opened instead (the offscreen platform does not switch menus on a slide). The menu bar entered
# with Alt still walks the menus: Alt, Enter opens the File menu, whose last item ends the
# program. The lists are as they were.
#
# Usage: menu_keyboard_scenario.sh PROGRAM
set -euo pipefail

program=$1

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

isCard() { [[ $(clipboard) =~ ^(дом|q2|q3)$ ]]; }

printf '\xe4\xee\xec\r\nhouse\r\nq2\r\na2\r\nq3\r\na3\r\n' >"$folder/study"
cards=$(od -An -tx1 "$folder/study")

startProgram
noteMenuBarAtRest

# "Файл" is the menu bar's first entry, at the window's top left corner; "Вид" follows it.
file_entry=(20 10)
view_entry=(62 10)

# menuThenEnter HOW: opens the File menu with a click, slides the pointer on to "Вид" when HOW
# is "slide", closes the open menu with Escape and moves the pointer away, as a user's hand does;
# then Enter must start the drill (its question reaches the clipboard), and a second Enter
# pauses it. The menu bar gives the keyboard back only once the closed menu's events have run,
# after the menu has gone: Enter waits for the bar to show no current entry, as a user's Enter
# comes long after.
menuThenEnter() {
    printf '' | xclip -selection clipboard
    xdotool mousemove --window "$window" "${file_entry[@]}" click 1
    waitFor menuOpen || fail "the click on «Файл» opened no menu"
    local fileMenu
    fileMenu=$(shownMenus)
    if [[ $1 == slide ]]; then
        xdotool mousemove --window "$window" "${view_entry[@]}"
        waitFor otherMenuThan "$fileMenu" || fail "the slide on to «Вид» did not open its menu"
    fi
    xdotool key Escape
    waitFor noMenuOpen || fail "Escape did not close the menu ($1)"
    xdotool mousemove --window "$window" 300 300
    waitFor menuBarAtRest || fail "the menu bar kept the keyboard after the menu closed ($1)"
    xdotool key Return
    waitFor isCard || fail "Enter after the menu ($1) did not start the drill: '$(clipboard)'"
    xdotool key Return
}
# One menu is open, and it is not the given one.
otherMenuThan() {
    local shown
    shown=$(shownMenus)
    [[ -n $shown && $shown != "$1" ]]
}

menuThenEnter slide
menuThenEnter click

# The keyboard's way into the menus is kept: Alt, Enter opens the File menu; its last item
# ends the program.
xdotool key alt Return
waitFor menuOpen || fail "Alt, Enter did not open the File menu"
xdotool key Up Return
waitFor ended || fail "Alt, Enter did not open the File menu"
wait "$pid" || fail "the program ended with status $?"
pid=

[[ $(od -An -tx1 "$folder/study") == "$cards" ]] ||
    fail "the to-learn list changed: $(od -c "$folder/study")"
echo "PASS: the menu keyboard scenario"
