#!/usr/bin/env bash
# Screenshots of the real program on an X display of its own (run under xvfb-run), at 96 and at
# 192 DPI (Qt's scale factor 2): each page, the drill page's open File menu, About and Help, the
# window at its minimum size on the settings page. Each picture is checked to hold more than one
# colour, so that a blank display fails.
#
# Usage: screenshots.sh PROGRAM FOLDER. The pictures go into FOLDER as <dpi>-<name>.png. The
# display must hold the windows at twice their size (2600 x 2100).
set -euo pipefail

program=$1
out=$2
mkdir -p "$out"

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

# The picture of the whole display, which must not be of one colour.
shot() {
    local file=$out/$dpi-$1.png
    sleep 0.5
    import -window root "$file"
    [[ $(convert "$file" -format '%k' info:) -gt 1 ]] || fail "$file is blank"
    # Only what the program shows: the display's empty black margin is cut off.
    convert "$file" -trim +repage "$file"
}

focusMain() {
    xdotool windowfocus --sync "$window"
    sleep 0.3
}

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$runtime
cp "$program" "$folder/lexorin"
# A few cards, one of them in Russian (Windows-1251).
printf '\xe4\xee\xec\r\nhouse\r\nwater\r\n\xe2\xee\xe4\xe0\r\ntree\r\n\xe4\xe5\xf0\xe5\xe2\xee\r\n' \
    >"$folder/study"

for dpi in 96 192; do
    rm -f "$folder/position.dat" "$folder/data.dat"
    if [[ $dpi == 192 ]]; then
        scale=2
        export QT_SCALE_FACTOR=2
    else
        scale=1
        unset QT_SCALE_FACTOR
    fi
    "$folder/lexorin" &
    pid=$!
    waitFor visible '^Lexorin 1.5$' || fail "the main window did not appear at $dpi DPI"
    window=$(xdotool search --onlyvisible --name '^Lexorin 1.5$' | head -1)
    xdotool windowmove "$window" 0 0
    focusMain

    # The drill page with a card, then its File menu open.
    xdotool key Return
    sleep 1
    xdotool key Return # pause, so that the pictures hold still
    shot drill-page
    xdotool key alt
    sleep 0.3
    xdotool key Return
    shot drill-page-file-menu
    xdotool key Escape Escape
    focusMain

    for page in to-learn-page learnt-page settings-page; do
        xdotool key ctrl+Tab
        shot "$page"
    done

    # The settings page at the window's minimum size (456 x 300 with its frame; the display
    # counts device pixels), then the window as it was.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool windowsize "$window" $((448 * scale)) $((266 * scale))
    shot settings-page-minimum-size
    xdotool windowsize "$window" "$WIDTH" "$HEIGHT"
    xdotool key ctrl+Tab # back to the drill page

    xdotool key alt+Cyrillic_o
    shot about
    xdotool key Escape
    sleep 0.3
    focusMain
    xdotool key alt+question
    waitFor visible '^Помощь$' || fail "Help did not open at $dpi DPI"
    shot help
    help=$(xdotool search --onlyvisible --name '^Помощь$' | head -1)
    xdotool windowfocus --sync "$help"
    xdotool key Return
    waitFor notVisible '^Помощь$' || fail "Help did not close at $dpi DPI"

    kill -TERM "$pid"
    waitFor ended || fail "the program did not end at $dpi DPI"
    wait "$pid" || fail "the program ended with status $?"
    pid=
done
echo "PASS: $(find "$out" -name '*.png' | wc -l) screenshots in $out"
