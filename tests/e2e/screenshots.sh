#!/usr/bin/env bash
# Screenshots of the real program on an X display of its own (run under xvfb-run), at 96 and at
# 192 DPI (Qt's scale factor 2): each page, the drill page's open File and View menus, the
# to-learn page's find bar, About and Help, the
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

# The picture of the display once it holds still, only what the program shows (the display's
# empty black margin cut off), which must not be of one colour. Each picture shows a change
# from the one before it (the first, from the display before the pause).
shot() {
    local file=$out/$dpi-$1.png
    picture "$file" "$lastLook" -trim +repage || fail "the display did not settle for $file"
    lastLook=$pictureLook
    [[ $(convert "$file" -format '%k' info:) -gt 1 ]] || fail "$file is blank"
}

focusMain() { focusOn "$window"; }
# The About window: the program's window of the main window's title other than the main window.
aboutWindow() { xdotool search --onlyvisible --name '^Lexorin 1.5$' 2>/dev/null | grep -vx "$window"; }
aboutShown() { [[ -n $(aboutWindow) ]]; }
# The main window has the size given (WxH, in device pixels).
sized() { [[ $(xdotool getwindowgeometry "$window" | awk '/Geometry:/ {print $2}') == "$1" ]]; }

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$runtime
cp "$program" "$folder/lexorin"
questionShown() { [[ $(clipboard) =~ ^(дом|water|tree)$ ]]; }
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
    window=$(shownWindow '^Lexorin 1.5$')
    xdotool windowmove "$window" 0 0
    focusMain

    # The drill page with a card's question (a card shown answer first has both sides then),
    # paused so that the pictures hold still, then its File menu open. A pending answer still
    # comes an answer delay (3 s) after its question; the first picture is mostly taken before,
    # else once the answer is there.
    xdotool key Return
    waitFor questionShown || fail "the drill shows no question at $dpi DPI"
    lastLook=$(look)
    xdotool key Return
    shot drill-page
    xdotool key alt Return
    waitFor menuOpen || fail "Alt, Enter did not open the File menu at $dpi DPI"
    shot drill-page-file-menu
    xdotool key Escape Escape
    waitFor noMenuOpen || fail "Escape did not close the File menu at $dpi DPI"
    xdotool key alt Right Return
    waitFor menuOpen || fail "Alt, Right, Enter did not open the View menu at $dpi DPI"
    shot drill-page-view-menu
    xdotool key Escape Escape
    waitFor noMenuOpen || fail "Escape did not close the View menu at $dpi DPI"

    for page in to-learn-page learnt-page settings-page; do
        xdotool key ctrl+Tab
        shot "$page"
        if [[ $page == to-learn-page ]]; then
            # The find bar above the grid, a card found.
            xdotool key ctrl+f
            xdotool type --delay 20 tree
            shot to-learn-page-find
            xdotool key Escape
        fi
    done

    # The settings page at the window's minimum size (456 x 300 with its frame; the display
    # counts device pixels), then the window as it was.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool windowsize "$window" $((448 * scale)) $((266 * scale))
    waitFor sized $((448 * scale))x$((266 * scale)) || fail "the window kept its size at $dpi DPI"
    shot settings-page-minimum-size
    xdotool windowsize "$window" "$WIDTH" "$HEIGHT"
    waitFor sized "${WIDTH}x$HEIGHT" || fail "the window did not get its size back at $dpi DPI"
    xdotool key ctrl+Tab # back to the drill page

    xdotool key alt+Cyrillic_o
    waitFor aboutShown || fail "About did not open at $dpi DPI"
    about=$(aboutWindow)
    shot about
    xdotool key Escape
    waitFor gone "$about" || fail "Escape did not close About at $dpi DPI"
    focusMain
    xdotool key alt+question
    waitFor visible '^Помощь$' || fail "Help did not open at $dpi DPI"
    shot help
    focusOn "$(shownWindow '^Помощь$')"
    xdotool key Return
    waitFor notVisible '^Помощь$' || fail "Help did not close at $dpi DPI"

    kill -TERM "$pid"
    waitFor ended || fail "the program did not end at $dpi DPI"
    wait "$pid" || fail "the program ended with status $?"
    pid=
done
echo "PASS: $(find "$out" -name '*.png' | wc -l) screenshots in $out"
