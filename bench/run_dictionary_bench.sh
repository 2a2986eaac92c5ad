#!/bin/sh
# Runs the dictionary benchmarks on the million-card file, each benchmark in a process of its
# own so that the peak memory each reports is its own, and beside them `wc -l` on the same file
# (BM_WcL: the cost of merely reading the file once, as its own process), with the times of
# reading and writing the same cards as a table and as KVTML against the dictionary's, and the
# saves and closes of a million cards from other origins (UTF-8, a table, blocks of several files)
# against the plain Windows-1251 save. Then the
# list commands through the main window (offscreen). Builds nothing; pass the build folder that holds
# bench/lexorin_bench (default: build/release). Extra arguments go to the benchmarks; a
# --benchmark_filter among them chooses which run (each still in a process of its own), e.g.
# --benchmark_filter='^BM_(Load|Save)(Dictionary|Table|Kvtml)/' for the formats' figures.
set -eu

build_dir=${1:-build/release}
[ $# -gt 0 ] && shift
bench="$build_dir/bench/lexorin_bench"
forms="$build_dir/bench/lexorin_forms_bench"
if [ ! -x "$bench" ]; then
    echo "no benchmark binary at $bench (build the lexorin_bench target first)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cards="$work/cards.txt"
"$bench" --keep-file="$cards" --benchmark_filter='^$' >/dev/null 2>&1
echo "card file: $(wc -c <"$cards") bytes, $(wc -l <"$cards") lines"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

medians="$work/medians"
for name in $("$bench" --keep-file="$cards" --benchmark_list_tests=true "$@" 2>/dev/null); do
    # The name's own filter comes last, so that it wins over one among the extra arguments.
    "$bench" --keep-file="$cards" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        "$@" --benchmark_filter="^$name\$" 2>/dev/null | grep '_median' | tee -a "$medians"
done

# The other formats against the dictionary, by the medians' real times (all in ms).
echo
awk '{ sub(/\/.*/, "", $1); time[$1] = $2 }
     END {
         split("LoadTable:LoadDictionary LoadKvtml:LoadDictionary SaveTable:SaveDictionary SaveKvtml:SaveDictionary", pairs, " ")
         for (i in pairs) {
             split(pairs[i], p, ":")
             if (("BM_" p[1]) in time && ("BM_" p[2]) in time && time["BM_" p[2]] > 0)
                 printf "%s / %s: %.1f times\n", p[1], p[2], time["BM_" p[1]] / time["BM_" p[2]]
         }
     }' "$medians"

# Saves and closes of a million cards by origin against the save of the plain Windows-1251 list.
awk '$1 ~ /^BM_SaveDictionary\// { plain = $2 }
     $1 ~ /^BM_(Save|Close)Origin\/[0-9]+\/1000000\// {
         split($1, name, "/"); time[name[1] " " $NF] = $2
     }
     END {
         for (k in time)
             if (plain > 0)
                 printf "%s / SaveDictionary: %.1f times\n", k, time[k] / plain
     }' "$medians" | sort

if [ -x "$forms" ]; then
    echo
    echo "through the main window (offscreen):"
    QT_QPA_PLATFORM=offscreen "$forms" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true "$@" 2>/dev/null | grep '_median'
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
