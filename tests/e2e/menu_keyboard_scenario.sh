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

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
isCard() { [[ $(clipboard) =~ ^(дом|q2|q3)$ ]]; }

printf '\xe4\xee\xec\r\nhouse\r\nq2\r\na2\r\nq3\r\na3\r\n' >"$folder/study"
cards=$(od -An -tx1 "$folder/study")

startProgram

# "Файл" is the menu bar's first entry, at the window's top left corner; "Вид" follows it.
file_entry=(20 10)
view_entry=(62 10)

# menuThenEnter HOW: opens the File menu with a click, slides the pointer on to "Вид" when HOW
# is "slide", closes the open menu with Escape and moves the pointer away, as a user's hand does;
# then Enter must start the drill (its question reaches the clipboard), and a second Enter
# pauses it.
menuThenEnter() {
    printf '' | xclip -selection clipboard
    xdotool mousemove --window "$window" "${file_entry[@]}" click 1
    sleep 0.5
    if [[ $1 == slide ]]; then
        xdotool mousemove --window "$window" "${view_entry[@]}"
        sleep 0.5
    fi
    xdotool key Escape
    sleep 0.3
    xdotool mousemove --window "$window" 300 300
    sleep 0.2
    xdotool key Return
    waitFor isCard || fail "Enter after the menu ($1) did not start the drill: '$(clipboard)'"
    xdotool key Return
    sleep 0.5
}

menuThenEnter slide
menuThenEnter click

# The keyboard's way into the menus is kept: Alt, Enter opens the File menu; its last item
# ends the program.
xdotool key alt
sleep 0.3
xdotool key Return
sleep 0.5
xdotool key Up Return
waitFor ended || fail "Alt, Enter did not open the File menu"
wait "$pid" || fail "the program ended with status $?"
pid=

[[ $(od -An -tx1 "$folder/study") == "$cards" ]] ||
    fail "the to-learn list changed: $(od -c "$folder/study")"
echo "PASS: the menu keyboard scenario"
