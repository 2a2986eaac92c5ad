#!/usr/bin/env bash
# The keyboard after a menu of the menu bar, on a real X display (run under xvfb-run): a click
# on "Файл" opens the File menu, Escape closes it, and Enter then starts the drill (and a second
# Enter pauses it) instead of opening the menu again and choosing its first item, which clears
# the to-learn list. The menu bar entered with Alt still walks the menus: Alt, Enter opens the
# File menu, whose last item ends the program. The lists are as they were.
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

# "Файл" is the menu bar's first entry, at the window's top left corner.
xdotool mousemove --window "$window" 20 10 click 1
sleep 0.5
xdotool key Escape
sleep 0.3
# The pointer leaves the menu bar, as a user's hand does after the click.
xdotool mousemove --window "$window" 300 300
sleep 0.2

xdotool key Return
waitFor isCard || fail "Enter after the menu did not start the drill: '$(clipboard)'"
xdotool key Return
sleep 0.5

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
