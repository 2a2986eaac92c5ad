#!/usr/bin/env bash
# Files opened from the desktop, on a real X display (run under xvfb-run), each read as the load
# dialog reads its choice (KVTML by its content, tables by their name, quoted fields whole): the
# program started with four files, one of them missing, shows the missing file's error box and
# still loads the others, in order; a later start with three more files, from another folder and
# with relative names, hands them to the running copy and ends; three more files dragged from
# another program and dropped on the window load too. The lists written on closing hold every
# card in the order the files were given.
#
# Usage: files_scenario.sh PROGRAM DRAG_FILES (a program that drags the files it is given)
set -euo pipefail

program=$1
dragFiles=$2

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
dicts=
makeFolder dicts

# Each kind of file gives two cards named after the file. A dictionary: "<name>1"/"<name>-1",
# "<name>2"/"<name>-2".
dictionary() { printf '%s1\r\n%s-1\r\n%s2\r\n%s-2\r\n' "$1" "$1" "$1" "$1"; }
# A KVTML document (whatever its name) with the same two cards.
kvtml() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<kvtml version="2.0"><entries>\n'
    local i
    for i in 1 2; do
        printf '<entry id="%s"><translation id="0"><text>%s%s</text></translation>' "$i" "$1" "$i"
        printf '<translation id="1"><text>%s-%s</text></translation></entry>\n' "$1" "$i"
    done
    printf '</entries></kvtml>\n'
}
# A comma-separated table whose quoted fields hold a comma and a line break, and the dictionary
# lines of its two cards (the line break read as a space).
table() { printf '"%s, 1","%s-1"\r\n"%s\n2",%s-2\r\n' "$1" "$1" "$1" "$1"; }
tableCards() { printf '%s, 1\r\n%s-1\r\n%s 2\r\n%s-2\r\n' "$1" "$1" "$1" "$1"; }

cp "$program" "$folder/lexorin"
mkdir "$dicts/one" "$dicts/two" "$dicts/three"
dictionary a >"$dicts/one/a.txt"
kvtml k >"$dicts/one/k.txt"
table t >"$dicts/one/t.csv"
dictionary c >"$dicts/two/c words.txt"
kvtml l >"$dicts/two/l.kvtml"
table u >"$dicts/two/u.csv"
kvtml m >"$dicts/three/m.kvtml"
table v >"$dicts/three/v.csv"
dictionary d >"$dicts/three/d words.txt"

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$runtime
errors=$folder/errors.log
(cd "$dicts/one" && exec "$folder/lexorin" a.txt missing.txt k.txt t.csv 2>"$errors") &
pid=$!

# The missing file's error box, over the main window, which has loaded the first file already.
waitFor visible '^Lexorin$' || fail "no error box for the missing file"
missingError="Lexorin: Не удалось прочитать файл «$dicts/one/missing.txt»: нет такого файла."
grep -qF "$missingError" "$errors" || fail "the error box's text is not on the error stream"
focusOn "$(shownWindow '^Lexorin$')"
xdotool key Return
waitFor notVisible '^Lexorin$' || fail "Enter did not close the error box"
visible '^Lexorin 1.5$' || fail "the main window is not shown"

# A card's texts are in the crash journal once the list change that brought it has been taken:
# the loads of files handed over or dropped run after their messages, in the window's own time.
journaled() { grep -qaF "$1" "$folder/journal" 2>/dev/null; }

# A later start from another folder hands its files over and ends at once, with success.
(cd "$dicts/two" && "$folder/lexorin" "c words.txt" "../two/l.kvtml" u.csv) ||
    fail "the later start ended with status $?"
kill -0 "$pid" 2>/dev/null || fail "the running copy ended"
waitFor journaled u-2 || fail "the files handed over were not loaded"

# Three files dragged from another program onto the window's card area: the pointer goes down
# on the program that drags, moves over the window in steps as a hand moves it, and lets go
# once the window takes the drop there.
dropped=$folder/dropped.log
"$dragFiles" "$dicts/three/m.kvtml" "$dicts/three/v.csv" "$dicts/three/d words.txt" \
    >"$dropped" &
source_pid=$!
waitFor visible '^drag files$' || fail "the program that drags did not appear"
dragSource=$(shownWindow '^drag files$')
window=$(shownWindow '^Lexorin 1.5$')
xdotool mousemove --sync --window "$dragSource" 80 60
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync --window "$window" $((50 * step)) $((30 * step))
done
takenHere() { [[ $(tail -1 "$dropped") == "taken here" ]]; }
waitFor takenHere || fail "the window does not take the drop: $(cat "$dropped")"
xdotool mouseup 1
dragEnded() { ! kill -0 "$source_pid" 2>/dev/null; }
waitFor dragEnded || fail "the drag did not end"
wait "$source_pid" || fail "the window refused the drop: $(cat "$dropped")"
waitFor journaled d-2 || fail "the dropped files were not loaded"

kill -TERM "$pid"
waitFor ended || fail "the program did not end on SIGTERM: $(cat "$errors")"
wait "$pid" || fail "the program ended with status $?"
pid=

expected=$({
    dictionary a
    dictionary k
    tableCards t
    dictionary c
    dictionary l
    tableCards u
    dictionary m
    tableCards v
    dictionary d
} | od -An -tx1)
[[ $(od -An -tx1 "$folder/study") == "$expected" ]] ||
    fail "study does not hold the cards in order: $(od -c "$folder/study")"
[[ $(grep -cF "$missingError" "$errors") == 1 ]] || fail "not exactly one failure reported"
[[ $(grep -c '^Lexorin: ' "$errors") == 1 ]] || fail "other boxes shown: $(cat "$errors")"
echo "PASS: the files scenario"
