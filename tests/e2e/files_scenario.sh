#!/usr/bin/env bash
# Files opened from the desktop, on a real X display (run under xvfb-run): the program started
# with three files, the middle one missing, shows the missing file's error box and still loads
# the others, in order; a later start with two more files, from another folder and with relative
# names, hands them to the running copy and ends; the lists written on closing hold every card
# in the order the files were given.
#
# Usage: files_scenario.sh PROGRAM
set -euo pipefail

program=$1

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
makeFolder dicts

# Two cards a dictionary, named after it: "<name>1"/"<name>-1", "<name>2"/"<name>-2".
dictionary() { printf '%s1\r\n%s-1\r\n%s2\r\n%s-2\r\n' "$1" "$1" "$1" "$1"; }

cp "$program" "$folder/lexorin"
mkdir "$dicts/one" "$dicts/two"
for name in a b; do dictionary "$name" >"$dicts/one/$name.txt"; done
for name in c d; do dictionary "$name" >"$dicts/two/$name words.txt"; done

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$runtime
errors=$folder/errors.log
(cd "$dicts/one" && exec "$folder/lexorin" a.txt missing.txt b.txt 2>"$errors") &
pid=$!

# The missing file's error box, over the main window, which has loaded the first file already.
waitFor visible '^Lexorin$' || fail "no error box for the missing file"
missingError="Lexorin: Не удалось прочитать файл «$dicts/one/missing.txt»: нет такого файла."
grep -qF "$missingError" "$errors" || fail "the error box's text is not on the error stream"
box=$(xdotool search --onlyvisible --name '^Lexorin$' | head -1)
xdotool windowfocus --sync "$box"
xdotool key Return
waitFor notVisible '^Lexorin$' || fail "Enter did not close the error box"
visible '^Lexorin 1.5$' || fail "the main window is not shown"

# A later start from another folder hands its files over and ends at once, with success.
(cd "$dicts/two" && "$folder/lexorin" "c words.txt" "../two/d words.txt") ||
    fail "the later start ended with status $?"
kill -0 "$pid" 2>/dev/null || fail "the running copy ended"

kill -TERM "$pid"
waitFor ended || fail "the program did not end on SIGTERM: $(cat "$errors")"
wait "$pid" || fail "the program ended with status $?"
pid=

expected=$(for name in a b c d; do dictionary "$name"; done | od -An -tx1)
[[ $(od -An -tx1 "$folder/study") == "$expected" ]] ||
    fail "study does not hold the cards in order: $(od -c "$folder/study")"
[[ $(grep -cF "$missingError" "$errors") == 1 ]] || fail "not exactly one failure reported"
echo "PASS: the files scenario"
