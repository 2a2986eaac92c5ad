#!/bin/sh
# Starts the real program offscreen, each run in a folder and with a runtime folder of its own,
# on an empty folder and on a folder whose study list holds the million-card benchmark file, and
# reports beside each other the medians of the time until it goes idle, its peak memory and its
# close time after SIGTERM. Builds nothing; pass the build folder (default: build/release) and
# optionally the number of runs (default 5).
set -eu

build_dir=${1:-build/release}
runs=${2:-5}
program="$build_dir/lexorin"
bench="$build_dir/bench/lexorin_bench"
starter="$build_dir/bench/lexorin_program_bench"
for binary in "$program" "$bench" "$starter"; do
    if [ ! -x "$binary" ]; then
        echo "no binary at $binary (build the lexorin, lexorin_bench and lexorin_program_bench targets first)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cards="$work/cards.txt"
# Only the card file: a filter that matches no benchmark.
"$bench" --keep-file="$cards" --benchmark_filter='^$' >/dev/null 2>&1

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$starter" "$program" "$cards" "$runs"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
