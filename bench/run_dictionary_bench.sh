#!/bin/sh
# Runs the dictionary benchmarks and, for scale, times `wc -l` on the same card file: the
# cost of merely reading the file once. Builds nothing; pass the build folder that holds
# bench/lexorin_bench (default: build/release). Extra arguments go to the benchmark.
set -eu

build_dir=${1:-build/release}
[ $# -gt 0 ] && shift
bench="$build_dir/bench/lexorin_bench"
if [ ! -x "$bench" ]; then
    echo "no benchmark binary at $bench (build the lexorin_bench target first)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cards="$work/cards.txt"

"$bench" --keep-file="$cards" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"

echo
echo "wc -l on the same file ($(wc -c <"$cards") bytes), three runs:"
for run in 1 2 3; do
    start=$(date +%s%N)
    lines=$(wc -l <"$cards")
    end=$(date +%s%N)
    echo "  $lines lines in $(((end - start) / 1000000)) ms"
done
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "  peak memory of wc -l: %M KiB" wc -l "$cards" >/dev/null
fi
