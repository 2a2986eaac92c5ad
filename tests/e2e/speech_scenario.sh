#!/usr/bin/env bash
# Spoken cards with the real program and a real speech service, on a real X display (run under
# xvfb-run). speech-dispatcher runs with a configuration of its own: its only output module is
# its generic one, whose command writes the language, the voice and the text it is given as a
# line of a file (sound goes to ALSA's null device, so that no sound card is needed). The program
# reaches it through Qt's speech module and speech-dispatcher's client library at the address in
# SPEECHD_ADDRESS.
#
# A first start (in the C locale) has both sides checked through the View menu by keyboard and a
# card drilled: the service must be given the Cyrillic question in Russian and the Latin answer
# in English, and the close must keep both choices in the file "speech". A second start (in a
# Russian locale) takes them from the file and says the card again.
#
# Usage: speech_scenario.sh PROGRAM
set -euo pipefail

program=$1

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

# ---- The speech service
speechd=
makeFolder speechd
mkdir -p "$speechd/conf/modules" "$speechd/log"
spoken=$speechd/spoken
cat >"$speechd/conf/speechd.conf" <<EOF
LogLevel 3
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "record" "sd_generic" "record.conf"
DefaultModule record
EOF
# The generic module puts the message's language, voice and text in for \$LANGUAGE, \$VOICE and
# \$DATA, quoted for the shell.
cat >"$speechd/conf/modules/record.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\t%s\\\\t%s\\\\n' '\$LANGUAGE' '\$VOICE' '\$DATA' >> $spoken"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "MALE1" "russian"
AddVoice "en" "MALE1" "english"
EOF

speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$speechd/speechd.sock" --config-dir "$speechd/conf" \
    --log-dir "$speechd/log" --pid-file "$speechd/pid" >"$speechd/log/stdout" 2>&1 &
daemon=$!
# The service, and the output module it started, end with the scenario.
stopService() {
    local modules
    modules=$(pgrep -P "$daemon" || true)
    kill -TERM "$daemon" 2>/dev/null || true
    waitFor serviceEnded || kill -KILL "$daemon" 2>/dev/null || true
    for module in $modules; do
        kill -KILL "$module" 2>/dev/null || true
    done
}
serviceEnded() { ! kill -0 "$daemon" 2>/dev/null; }
serviceLog() { tail -n 20 "$speechd/log/speech-dispatcher.log" "$speechd/log/stdout" >&2 || true; }
trap 'stopService; cleanup' EXIT

waitFor test -S "$speechd/speechd.sock" || { serviceLog; fail "speech-dispatcher did not start"; }
export SPEECHD_ADDRESS=unix_socket:$speechd/speechd.sock

# ---- The program
printf 'собака\r\ndog\r\n' >"$folder/study"

# Its main window on this display, given the keyboard; its id in `window`.
startSpeaking() {
    cp "$program" "$folder/lexorin"
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime "$folder/lexorin" &
    pid=$!
    waitFor visible '^Lexorin 1.5$' || fail "the main window did not appear"
    window=$(xdotool search --onlyvisible --name '^Lexorin 1.5$' | head -1)
    xdotool windowfocus --sync "$window"
}

endProgram() {
    kill -TERM "$pid"
    waitFor ended || fail "the program did not end after SIGTERM"
    local status=0
    wait "$pid" || status=$?
    pid=
    ((status == 0)) || fail "the program ended with status $status"
}

# Lines of the service's record, as "LANGUAGE VOICE TEXT".
spokenLines() {
    if [[ -f $spoken ]]; then
        tr '\t' ' ' <"$spoken"
    fi
}
saidTimes() { spokenLines | grep -cxF "$1" || true; }
# Whether the service has been given the card's question in Russian and its answer in English,
# each at least $1 times.
cardSaid() {
    (($(saidTimes 'ru russian собака') >= $1 && $(saidTimes 'en english dog') >= $1))
}
openMenus() { (($(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l) > 1)); }
noMenuOpen() { ! openMenus; }

# The question first, then the answer half a second later, and the next card half a minute
# later (the longest delay): the record's delays at offsets 24 and 28, and its order options at
# 40 to 42.
drillRecord() {
    python3 - "$1" <<'PY'
import struct, sys
path = sys.argv[1]
record = bytearray(open(path, 'rb').read())
struct.pack_into('<ii', record, 24, 30000, 500)
record[40:43] = b'\1\0\0'
open(path, 'wb').write(record)
PY
}

# The record of both sides checked, as the speech file's layout gives it.
bothChecked() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
head = b'LXSP\x01\x03'
sys.exit(open(sys.argv[1], 'rb').read() != head + struct.pack('<I', zlib.crc32(head)))
PY
}

# The first start writes the settings record, whose drill is then set as above.
export LANG=C.UTF-8 LC_ALL=
startSpeaking
endProgram
drillRecord "$folder/data.dat"

# Both items, the last two of the drill page's View menu ("Вид", after "Файл" on the menu bar):
# Up from the top reaches the last item, which a disabled item would not be.
viewEntry=(62 10)
checkLastItem() {
    xdotool mousemove --window "$window" "${viewEntry[@]}" click 1
    waitFor openMenus || fail "the View menu did not open"
    xdotool key --repeat "$1" Up
    xdotool key Return
    waitFor noMenuOpen || fail "the View menu did not close"
}

startSpeaking
checkLastItem 1
checkLastItem 2
xdotool key Return
waitFor cardSaid 1 || { serviceLog; fail "the card was not said: $(spokenLines)"; }
endProgram
bothChecked "$folder/speech" || fail "the choices were not kept: $(od -An -tx1 "$folder/speech")"

export LANG=ru_RU.UTF-8
first=$(spokenLines | wc -l)
startSpeaking
xdotool key Return
waitFor cardSaid $((first / 2 + 1)) ||
    { serviceLog; fail "the card was not said again: $(spokenLines)"; }
endProgram

echo "PASS: the speech scenario: $(spokenLines | tr '\n' ';')"
