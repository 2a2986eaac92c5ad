#!/usr/bin/env bash
# Cards of two files in one list, made the way a user makes them, on a real X display (run under
# xvfb-run): the learnt cards moved back to the to-learn list through its File menu, the
# to-learn file ending in a question line with a bare CR. Closing then writes every card and
# ends the program normally.
#
# Usage: move_back_scenario.sh PROGRAM
set -euo pipefail

program=$1

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

printf 'q1\r\na1\r\nq2\r' >"$folder/study"
printf 'l1\r\nla1\r\nl2\r\nla2\r\n' >"$folder/learnt"

startProgram

# The to-learn page; its File menu opens on "Очистить словарь", and the move-back item is the
# fourth (the separator before it is passed over). The item's command has run once its menu has
# gone (the menu closes first, then runs it), before the termination request is taken.
xdotool key ctrl+Tab alt Return
waitFor menuOpen || fail "Alt, Enter opened no menu on the to-learn page"
xdotool key Down Down Down Return
waitFor noMenuOpen || fail "Enter on the move-back item did not close the File menu"

kill -TERM "$pid"
waitFor ended || fail "the program did not end after SIGTERM"
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "the program ended with status $status"

expected=$(printf 'q1\r\na1\r\nq2\r\n\r\nl1\r\nla1\r\nl2\r\nla2\r\n' | od -An -tx1)
[[ $(od -An -tx1 "$folder/study") == "$expected" ]] || fail "study: $(od -c "$folder/study")"
[[ -f $folder/learnt && ! -s $folder/learnt ]] || fail "learnt is missing or not empty"
[[ $(stat -c %s "$folder/data.dat") == 1168 ]] || fail "data.dat was not written"
echo "PASS: the move-back scenario"
