#!/usr/bin/env bash
# The crash journal on a disk that fills up, with the real program on a real X display (run
# under xvfb-run, as root: the program's folder is a small tmpfs of its own). The drill runs at
# its shortest delays with a repeat limit of one (every card shown is retired); the tmpfs is
# filled until little room is left and a big dictionary is loaded, whose copy in the journal
# cannot be written. The user must be told so; then room is made again, the drill goes on, is
# paused for longer than the journal may lag, and the program is killed with SIGKILL. The next
# start must take up the lists as they were at the pause: every card of both files exactly once,
# the loaded ones too, the card shown last the last one learnt.
#
# Usage: journal_full_disk_scenario.sh PROGRAM. Exits with 77 (a skip) when no tmpfs can be
# mounted.
set -euo pipefail

program=$1

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

# Room for the program's copy (a sanitizer build is larger than the rest together) and 24 MiB.
size_mib=$((($(stat -c %s "$program") >> 20) + 1 + 24))
if ! mount -t tmpfs -o "size=${size_mib}m,mode=0700" lexorin-journal "$folder" 2>/dev/null; then
    echo "SKIP: a tmpfs cannot be mounted here (it takes root); the full-disk journal scenario did not run"
    exit 77
fi
unmount() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    pid=
    umount -l "$folder" 2>/dev/null || true
    cleanup
}
trap unmount EXIT

outside=
makeFolder outside
log=$outside/stderr
boxShown() { xdotool search --onlyvisible --name '^Lexorin$' >/dev/null 2>&1; }
freeBytes() { df -B1 --output=avail "$folder" | tail -1 | tr -d ' '; }

# startProgram, with the program's error stream kept.
startLogged() {
    copyProgram
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR=$runtime
    "$folder/lexorin" 2>>"$log" &
    pid=$!
    waitFor visible '^Lexorin 1.5$' || fail "the main window did not appear"
    window=$(shownWindow '^Lexorin 1.5$')
    focusOn "$window"
}
endProgram() {
    kill -TERM "$pid"
    waitFor ended || fail "the program did not end after SIGTERM"
    local status=0
    wait "$pid" || status=$?
    pid=
    ((status == 0)) || fail "the program ended with status $status"
}
# The drill runs: the card shown, as the clipboard holds it, moves on from the one shown now.
cardShown() { [[ $(clipboard) =~ ^q[0-9]+$ ]]; }
cardChangedFrom() { cardShown && [[ $(clipboard) != "$1" ]]; }
drillRuns() {
    local before
    before=$(clipboard)
    waitFor cardChangedFrom "$before"
}

cards=300
for ((i = 1; i <= cards; ++i)); do printf 'q%d\r\na%d\r\n' "$i" "$i"; done >"$folder/study"
loaded=100000
for ((i = 1; i <= loaded; ++i)); do printf 'b%d\r\nba%d\r\n' "$i" "$i"; done >"$outside/big.txt"
expected=$( (tr -d '\r' <"$folder/study" && tr -d '\r' <"$outside/big.txt") | paste -d' ' - - | sort)

# The first start writes the settings record; its delays become the shortest and its repeat
# limit one.
startLogged
endProgram
quickDrillRecord "$folder/data.dat"

startLogged
xdotool key Return
waitFor cardShown || fail "the drill shows no card"
drillRuns || fail "the drill does not run"

# The disk fills up but for 600 KiB while the drill runs; the big dictionary's copy does not fit.
mkdir "$folder/filler"
room=$(($(freeBytes) - 600 * 1024))
fallocate -l "$room" "$folder/filler/block" || head -c "$room" /dev/zero >"$folder/filler/block"
echo "filled: $(freeBytes) bytes free"
xdotool key alt Return
waitFor menuOpen || fail "Alt, Enter did not open the File menu"
xdotool key Down Return
waitFor visible '^Открыть$' || fail "the load dialog did not open"
focusOn "$(shownWindow '^Открыть$')"
xdotool key ctrl+a
xdotool type --delay 10 "$outside/big.txt"
xdotool key Return
waitFor notVisible '^Открыть$' || fail "the load dialog did not close"

# Told once, in the error box, that the journal cannot be written.
waitFor boxShown || fail "nobody was told that the journal cannot be written"
grep -q 'Не удалось записать журнал восстановления' "$log" ||
    fail "the error box did not speak of the journal: $(cat "$log")"
focusOn "$(shownWindow '^Lexorin$')"
xdotool key Return
waitFor notVisible '^Lexorin$' || fail "the error box did not close"
echo "told: $(grep -c 'журнал восстановления' "$log") time(s)"

# Room again; the drill, which the load dialog stopped, starts again with Enter, and its changes
# reach a new journal, which holds the loaded cards too.
rm -rf "$folder/filler"
focusOn "$window"
xdotool key Return
drillRuns || fail "the drill does not run after the load"
journalHoldsLoaded() { grep -qaF "ba$loaded" "$folder/journal" 2>/dev/null; }
waitFor journalHoldsLoaded || fail "no new journal with the loaded cards"
# Paused for longer than the journal may lag: what it holds is the state at the pause, with the
# card on the clipboard at the kill shown last.
xdotool key Return
holdFor 3
shown=$(clipboard)
[[ $(grep -c 'журнал восстановления' "$log") == 1 ]] || fail "told more than once: $(cat "$log")"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
[[ -e $folder/journal ]] || fail "no journal after the kill"
[[ ! -e $folder/journal.new ]] || fail "a journal.new was left behind"

startLogged
endProgram
[[ ! -e $folder/journal ]] || fail "the journal stayed after a normal close"

cardsOf() { if [[ -f $1 ]]; then tr -d '\r' <"$1" | paste -d' ' - -; fi; }
study=$(cardsOf "$folder/study")
learnt=$(cardsOf "$folder/learnt")
all=$(printf '%s\n%s\n' "$study" "$learnt" | sed '/^$/d' | sort)
[[ $all == "$expected" ]] ||
    fail "cards lost or doubled: $(printf '%s\n' "$all" | wc -l) cards, $((cards + loaded)) expected"
last=$(printf '%s\n' "$learnt" | sed '/^$/d' | tail -1)
[[ ${last%% *} == "$shown" ]] ||
    fail "the last learnt card is '$last', the card shown at the pause '$shown'"
echo "PASS: the journal on a full disk ($(printf '%s\n' "$learnt" | sed '/^$/d' | wc -l) learnt, paused at $shown)"
