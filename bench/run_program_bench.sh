#!/bin/sh
# Starts the real program on a display (a virtual X server through xvfb-run), each run in a
# folder and with a runtime folder of its own, on an empty folder and on folders whose study list
# holds a million cards in each of four orders: the benchmark's generated cards (single words
# first, then phrases), real words (bench/real_word_cards.py: Russian and English words of
# Debian's KVTML lists, single words first), the same real-word cards shuffled, and reversed. Reports
# beside each other the medians of the time until it goes idle, its peak memory, its memory once
# idle (RSS, Anonymous and AnonHugePages of smaps_rollup, and the file-backed RssFile) and its
# close time after SIGTERM. Builds nothing; pass the build folder (default: build/release) and
# optionally the number of runs (default 5).
set -eu

build_dir=${1:-build/release}
runs=${2:-5}
here=$(dirname "$0")
program="$build_dir/lexorin"
bench="$build_dir/bench/lexorin_bench"
starter="$build_dir/bench/lexorin_program_bench"
for binary in "$program" "$bench" "$starter"; do
    if [ ! -x "$binary" ]; then
        echo "no binary at $binary (build the lexorin, lexorin_bench and lexorin_program_bench targets first)" >&2
        exit 1
    fi
done
if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is needed (Debian package xvfb)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# Only the card file: a filter that matches no benchmark.
"$bench" --keep-file="$work/generated" --benchmark_filter='^$' >/dev/null 2>&1
cards="$work/generated"
if python3 "$here/real_word_cards.py" "$work/real-words" 1000000; then
    cards="$cards $work/real-words $work/real-words.shuffled $work/real-words.reversed"
else
    echo "no real-word cards: only the generated ones are measured" >&2
fi

echo "transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo unknown)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# shellcheck disable=SC2086 # the card files are words of their own
xvfb-run -a -s "-screen 0 1600x1200x24" "$starter" --platform=xcb "$program" "$runs" $cards
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
