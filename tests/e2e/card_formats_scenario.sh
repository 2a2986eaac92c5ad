#!/usr/bin/env bash
# Cards from other programs through the real window on a real X display (run under xvfb-run):
# a KVTML file and a table are typed into the load dialog's name field, then the list is saved
# as KVTML and as a table by choosing the file type in the save dialog and typing a name without
# an extension; the files written, and the list written on closing, are checked.
#
# Usage: card_formats_scenario.sh PROGRAM. With LEXORIN_SHOTS set to a folder, screenshots of
# the dialogs are kept there.
set -euo pipefail

program=$1
shots=${LEXORIN_SHOTS:-}

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

showsLoadedCard() { [[ $(clipboard) =~ ^(кот|cat|монитор|экран)$ ]]; }
exists() { [[ -s $1 ]]; }

# The display's picture, kept when asked for; each differs from the one before.
shotLook=
shot() {
    if [[ -n $shots ]]; then
        mkdir -p "$shots"
        picture "$shots/$1.png" "$shotLook" || fail "the display did not settle for the picture $1"
        shotLook=$pictureLook
    fi
}

# Gives the keyboard back to the main window (there is no window manager to do it).
focusMain() { focusOn "$window"; }

# The undo and redo items above the File menu's own items that are enabled (the keyboard
# walks over disabled ones): the loads below are steps to undo.
historyItems=0

# Opens the drill page's File menu and chooses the item `downs` places below its first own item.
fileMenuItem() {
    focusMain
    xdotool key alt Return
    waitFor menuOpen || fail "Alt, Enter did not open the File menu"
    local i
    for ((i = 0; i < $1 + historyItems; ++i)); do
        xdotool key Down
    done
    xdotool key Return
}

# In the open or save dialog: types a name into its name field and confirms it.
typeName() {
    focusOn "$(shownWindow "$1")"
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    shot "$3"
    xdotool key Return
}

# In the save dialog: moves the file type `downs` places down (the type box follows the name
# field in the tab order) and comes back to the name field.
chooseSaveType() {
    focusOn "$(shownWindow '^Сохранить как$')"
    xdotool key Tab
    local i
    for ((i = 0; i < $1; ++i)); do
        xdotool key Down
    done
    xdotool key shift+Tab
}

: >"$folder/study"
mkdir "$folder/cards" "$folder/out"
# A KVTML file as KDE's programs write it (one entry with a comment only) and a table.
cat >"$folder/cards/words.kvtml" <<'KVTML'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
 <entries>
  <entry id="0">
   <translation id="0"><text>кот</text></translation>
   <translation id="1"><text>cat</text></translation>
  </entry>
  <entry id="1">
   <translation id="0"><text>монитор</text><comment>экран</comment></translation>
  </entry>
 </entries>
</kvtml>
KVTML
printf 'one\t"два,\tтри"\r\n"four ""4"""\tfive\r\n' >"$folder/cards/table.tsv"

startProgram

# Enter on an empty list opens the load dialog; the KVTML file's cards then start the drill.
xdotool key Return
waitFor visible '^Открыть$' || fail "the load dialog did not open"
typeName '^Открыть$' "$folder/cards/words.kvtml" load-kvtml
waitFor notVisible '^Открыть$' || fail "the load dialog did not close"
waitFor showsLoadedCard || fail "the drill shows no card of the KVTML file: '$(clipboard)'"

# The File menu's load item: the table's cards come after them. "Отменить" is enabled now.
historyItems=1
fileMenuItem 1
waitFor visible '^Открыть$' || fail "the load dialog did not open from the menu"
typeName '^Открыть$' "$folder/cards/table.tsv" load-table
waitFor notVisible '^Открыть$' || fail "the load dialog did not close"

# Saved as KVTML (third file type) and as a table (the fourth, one below the type chosen last),
# each under a name typed without an extension.
fileMenuItem 3
waitFor visible '^Сохранить как$' || fail "the save dialog did not open"
chooseSaveType 2
typeName '^Сохранить как$' "$folder/out/saved" save-kvtml
waitFor exists "$folder/out/saved.kvtml" || fail "no saved.kvtml: $(ls "$folder/out")"

fileMenuItem 3
waitFor visible '^Сохранить как$' || fail "the save dialog did not open again"
chooseSaveType 1
typeName '^Сохранить как$' "$folder/out/saved" save-table
waitFor exists "$folder/out/saved.tsv" || fail "no saved.tsv: $(ls "$folder/out")"

# The File menu's last item closes the window.
focusMain
xdotool key alt Return
waitFor menuOpen || fail "Alt, Enter did not open the File menu at the end"
xdotool key Up Return
waitFor ended || fail "the program did not end through the File menu"
wait "$pid" || fail "the program ended with status $?"
pid=

# The four cards, in order, in each file.
printf 'кот\tcat\r\nмонитор\tэкран\r\none\tдва, три\r\nfour "4"\tfive\r\n' >"$folder/expected.tsv"
cmp -s "$folder/expected.tsv" "$folder/out/saved.tsv" ||
    fail "saved.tsv holds: $(od -c "$folder/out/saved.tsv")"
kvtml=$(cat "$folder/out/saved.kvtml")
[[ $kvtml == '<?xml version="1.0" encoding="UTF-8"?>'* ]] || fail "saved.kvtml is no XML"
texts=$(grep -o '<text>[^<]*</text>' "$folder/out/saved.kvtml" | tr '\n' '|')
[[ $texts == '<text>кот</text>|<text>cat</text>|<text>монитор</text>|<text>экран</text>|<text>one</text>|<text>два, три</text>|<text>four "4"</text>|<text>five</text>|' ]] ||
    fail "saved.kvtml holds the texts: $texts"
# The list itself is written as a dictionary on closing (Windows-1251, CR LF).
printf 'кот\r\ncat\r\nмонитор\r\nэкран\r\none\r\nдва, три\r\nfour "4"\r\nfive\r\n' |
    iconv -f UTF-8 -t WINDOWS-1251 >"$folder/expected.study"
cmp -s "$folder/expected.study" "$folder/study" || fail "study holds: $(od -c "$folder/study")"
echo "PASS: cards in and out through the dialogs"
