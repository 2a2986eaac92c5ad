# Shared by the scenarios on a real X display: a private program folder and runtime folder,
# removed with the program at the end, and the waits and checks of a window. Sourced after
# `program` is set.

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

# Waits (at most about 20 seconds) until the command succeeds.
waitFor() {
    local i
    for ((i = 0; i < 100; ++i)); do
        if "$@"; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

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

# Starts the program copied into the private folder on this display with the private runtime
# folder, waits for its main window and gives it the keyboard; the window's id is in `window`.
startProgram() {
    cp "$program" "$folder/lexorin"
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR=$runtime
    "$folder/lexorin" &
    pid=$!
    waitFor visible '^Lexorin 1.5$' || fail "the main window did not appear"
    window=$(xdotool search --onlyvisible --name '^Lexorin 1.5$' | head -1)
    xdotool windowfocus --sync "$window"
    sleep 0.5
}
