# shellcheck shell=bash
# Shared by the scenarios on a real X display: a private program folder and runtime folder,
# removed with the program at the end, and the waits and checks of a window. Sourced after
# `program` is set.
#
# A scenario never sleeps to let the program catch up. X hands a program its events in the
# order they were sent, so keys sent one after another need no pause between them; where a
# key's effect must have come before the next step (a menu open, a dialog gone, a file written),
# the scenario waits for that effect with waitFor. The only other pauses are the scenario's own
# timing, given with holdFor.

folder=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
scratch=("$folder" "$runtime")
pid=
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "${scratch[@]}"
}
trap cleanup EXIT

# makeFolder NAME: one more private folder, in the variable NAME, removed with the others.
makeFolder() {
    local made
    made=$(mktemp -d)
    scratch+=("$made")
    printf -v "$1" '%s' "$made"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The longest wait for anything: far beyond what a loaded two-core machine takes, reached only
# when what is waited for never comes (LEXORIN_WAIT_SECONDS sets it in whole seconds when run
# by hand, say against the sanitizer build).
waitSeconds=${LEXORIN_WAIT_SECONDS:-20}

# Microseconds since the epoch.
nowMicroseconds() { echo "${EPOCHREALTIME/[.,]/}"; }

# waitFor COMMAND...: polls until the command succeeds, for at most waitSeconds; then tells what
# never came on the error stream and fails (the caller's message says what that means).
waitFor() {
    local deadline=$(($(nowMicroseconds) + waitSeconds * 1000000))
    until "$@"; do
        if (($(nowMicroseconds) > deadline)); then
            echo "waited ${waitSeconds} s in vain for: $*" >&2
            return 1
        fi
        sleep 0.05
    done
}

# holdFor SECONDS: the scenario's own timing, where the time itself is the point (the drill runs
# for a while before a kill, a pause outlasts the journal's lag). Never a wait for an effect:
# that is waitFor's.
holdFor() { sleep "$1"; }

# Gives the settings record (data.dat) written by a first start the shortest delays (50 ms
# each) and a repeat limit of one: the record's 32-bit fields at offsets 24, 28 and 36.
quickDrillRecord() {
    python3 - "$1" <<'PY'
import struct, sys
path = sys.argv[1]
record = bytearray(open(path, 'rb').read())
struct.pack_into('<iiii', record, 24, 50, 50, 8, 1)
open(path, 'wb').write(record)
PY
}

visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
notVisible() { ! visible "$1"; }
ended() { ! kill -0 "$pid" 2>/dev/null; }
# The first window shown whose title matches.
shownWindow() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# The window (an id) is no longer on the display: unmapped or destroyed.
gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The program's pop-up menus on the display, one id a line: Qt shows each menu in a window of its
# own that bypasses the window manager (override-redirect), which none of the program's other
# windows does. Their window type cannot tell: a menu made again keeps the normal one.
shownMenus() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
            echo "$w"
        fi
    done
}
menuOpen() { [[ -n $(shownMenus) ]]; }
noMenuOpen() { [[ -z $(shownMenus) ]]; }

# focusOn WINDOW: gives the window the keyboard (there is no window manager to do it); the X
# server has moved it there on return, ahead of any key sent after.
focusOn() {
    xdotool windowfocus --sync "$1" || fail "the keyboard did not come to window $1"
}

# The clipboard's text: the program puts the question of the card shown there.
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# A checksum of what a window shows (of the display without one; of a part of it with a
# geometry WxH+X+Y).
look() {
    import -silent -window "${1:-root}" ${2:+-crop "$2"} ppm:- 2>/dev/null | md5sum
}
# stillLook [WINDOW [GEOMETRY]]: the look once it holds still (the program draws what it was
# asked to show in its own time): taken until it is the same twice in a row.
stillLook() {
    stillNow=
    waitFor lookHeldStill "$@" || return 1
    echo "$stillNow"
}
# One more look for stillLook: it succeeds when this one is the same as the one before it.
lookHeldStill() {
    local before=$stillNow
    stillNow=$(look "$@")
    [[ $stillNow == "$before" ]]
}

# picture FILE [UNLIKE [OPTION...]]: the display's picture into FILE (its format by the name,
# converted with ImageMagick's options given) once it holds still and, given the look of the
# display before a change, once it shows a change. The look of the picture taken is in
# `pictureLook`.
picture() {
    pictureFile=$1
    pictureUnlike=${2:-}
    pictureLook=
    waitFor pictureHeldStill || return 1
    convert "$pictureFile.ppm" "${@:3}" "$pictureFile"
    rm -f "$pictureFile.ppm"
}
# One more picture for `picture`: it succeeds when this one is the same as the one before it.
pictureHeldStill() {
    import -silent -window root "ppm:$pictureFile.ppm" 2>/dev/null || return 1
    local before=$pictureLook
    pictureLook=$(md5sum <"$pictureFile.ppm")
    [[ $pictureLook == "$before" && $pictureLook != "$pictureUnlike" ]]
}

# The main window's menu bar has no current entry: no menu of it is open and it was not entered
# from the keyboard (Alt), nor is an entry still shown chosen a moment after its shortcut
# opened a window. It then looks as noteMenuBarAtRest saw it; Alt, Enter opens the File menu.
menuBarAtRest() { [[ $(look "$window" "$menuBarArea") == "$restingMenuBar" ]]; }
noteMenuBarAtRest() {
    restingMenuBar=$(stillLook "$window" "$menuBarArea") || fail "the menu bar did not settle"
}
# The menu bar's strip at the window's top (at the display's 96 DPI).
menuBarArea=640x20+0+0
restingMenuBar=

# The program copied into the private folder, once: a copy made again over the last one can meet
# "text file busy" while the copy that just ended is still being let go of by the system.
copyProgram() {
    # shellcheck disable=SC2154 # set by the scenario before it sources this
    [[ -e $folder/lexorin ]] || cp "$program" "$folder/lexorin"
}

# Starts the program copied into the private folder on this display with the private runtime
# folder, waits for its main window and gives it the keyboard; the window's id is in `window`.
startProgram() {
    copyProgram
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR=$runtime
    "$folder/lexorin" &
    pid=$!
    waitFor visible '^Lexorin 1.5$' || fail "the main window did not appear"
    window=$(shownWindow '^Lexorin 1.5$')
    focusOn "$window"
}
