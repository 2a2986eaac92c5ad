#!/usr/bin/env bash
# The crash journal with the real program on a real X display (run under xvfb-run): the drill
# runs at its shortest delays with a repeat limit of one, so that every card shown is retired,
# and the program is killed with SIGKILL at a random moment, sometimes running, sometimes
# paused for longer than the journal may lag. After each kill the program starts again, takes up
# the journal and is closed normally; the list files it writes then must hold:
#   - every card exactly once, in one list or the other, and the to-learn cards in their order;
#   - no fewer learnt cards than before the round;
#   - after a pause of more than 2 s, the state at the pause: the last learnt card is the one
#     shown last (its question was on the clipboard);
# and the journal is gone after the normal close.
#
# Usage: journal_scenario.sh PROGRAM. LEXORIN_JOURNAL_KILLS sets the number of kills (3).
set -euo pipefail

program=$1
rounds=${LEXORIN_JOURNAL_KILLS:-3}

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

# holdFor a random time in 0.1 s steps, at least $1 tenths and up to $2 more: the moment of the
# kill is the point, chosen at random. The time held so far is in `held`, in tenths.
holdForRandom() {
    local tenths=$(($1 + RANDOM % ($2 + 1)))
    held=$((held + tenths))
    holdFor "$((tenths / 10)).$((tenths % 10))"
}

cards=300
for ((i = 1; i <= cards; ++i)); do printf 'q%d\r\na%d\r\n' "$i" "$i"; done >"$folder/study"
original=$(tr -d '\r' <"$folder/study")

endProgram() {
    kill -TERM "$pid"
    waitFor ended || fail "the program did not end after SIGTERM"
    local status=0
    wait "$pid" || status=$?
    pid=
    ((status == 0)) || fail "the program ended with status $status"
}

# The first start writes the settings record; its delays become the shortest and its repeat
# limit one.
startProgram
endProgram
quickDrillRecord "$folder/data.dat"

# Cards of a list file as "question answer" lines.
cardsOf() { if [[ -f $1 ]]; then tr -d '\r' <"$1" | paste -d' ' - -; fi; }

learntBefore=0
for ((round = 1; round <= rounds; ++round)); do
    startProgram
    xdotool key Return
    held=0
    holdForRandom 3 25
    shown=
    if ((RANDOM % 2 == 0)); then
        # Paused: what the journal holds must catch up with the pause within 2 s. The card shown
        # last is the one on the clipboard at the kill.
        xdotool key Return
        holdForRandom 25 10
        shown=$(clipboard)
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    # A kill within the first second may come before anything was journaled; after a pause
    # of more than 2 s the journal is there.
    [[ -z $shown || -e $folder/journal ]] || fail "round $round: no journal after the kill"

    startProgram
    endProgram
    [[ ! -e $folder/journal ]] || fail "round $round: the journal stayed after a normal close"

    study=$(cardsOf "$folder/study")
    learnt=$(cardsOf "$folder/learnt")
    all=$(printf '%s\n%s\n' "$study" "$learnt" | sed '/^$/d' | sort)
    expected=$(printf '%s\n' "$original" | paste -d' ' - - | sort)
    [[ $all == "$expected" ]] || fail "round $round: cards lost or doubled"
    inOrder=$(printf '%s\n' "$study" | sed '/^$/d' | sort -t q -k2 -n)
    [[ $(printf '%s\n' "$study" | sed '/^$/d') == "$inOrder" ]] ||
        fail "round $round: the to-learn cards are out of order"
    learntNow=$(printf '%s\n' "$learnt" | sed '/^$/d' | wc -l)
    ((learntNow >= learntBefore)) || fail "round $round: learnt cards went back"
    if [[ -n $shown ]]; then
        last=$(printf '%s\n' "$learnt" | sed '/^$/d' | tail -1)
        [[ ${last%% *} == "$shown" ]] ||
            fail "round $round: the last learnt card is '$last', the card shown at the pause '$shown'"
    fi
    echo "round $round: killed after $((held / 10)).$((held % 10)) s, $learntNow learnt${shown:+, paused at $shown}"
    learntBefore=$learntNow
done
echo "PASS: the journal scenario ($rounds kills)"
