#!/usr/bin/env python3
"""Writes src/core/case_folding_table.h: Unicode's simple case folding (the C and S mappings of
CaseFolding.txt) as runs of code points that fold by one offset, every code point of a run or
every second one.

Usage: tools/case_folding_table.py [CaseFolding.txt] > src/core/case_folding_table.h
The file comes with Debian's unicode-data package (/usr/share/unicode/CaseFolding.txt); the
table in the repository was made from the one of Unicode 15.0, the version of Debian 12's ICU,
which the tests compare the folding with.
"""

import re
import sys


def mappings(path):
    version = "?"
    folds = {}
    with open(path, encoding="utf-8") as text:
        for line in text:
            found = re.match(r"# CaseFolding-(\d+\.\d+\.\d+)\.txt", line)
            if found:
                version = found.group(1)
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            code, status, target = (field.strip() for field in line.split(";")[:3])
            if status in ("C", "S"):
                folds[int(code, 16)] = int(target, 16)
    return version, folds


def runs(folds):
    """Greedy runs: a code point joins the last run when it folds by the run's offset and lies
    one stride past the run's last code point (a run of one takes the stride of its second)."""
    result = []
    for code, target in sorted(folds.items()):
        delta = target - code
        if result:
            run = result[-1]
            step = code - run["last"]
            if run["delta"] == delta and (
                (run["count"] == 1 and step in (1, 2)) or step == run["stride"]
            ):
                if run["count"] == 1:
                    run["stride"] = step
                run["last"] = code
                run["count"] += 1
                continue
        result.append({"first": code, "last": code, "count": 1, "stride": 1, "delta": delta})
    return result


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/CaseFolding.txt"
    version, folds = mappings(path)
    table = runs(folds)
    entries = [
        "{0x%04X, %d, %d, %d}," % (r["first"], r["count"], r["stride"], r["delta"]) for r in table
    ]
    lines = []
    line = "   "
    for entry in entries:
        if len(line) + 1 + len(entry) > 100:
            lines.append(line)
            line = "   "
        line += " " + entry
    lines.append(line)
    print("#pragma once")
    print("// Unicode's simple case folding (the C and S mappings of CaseFolding.txt, Unicode %s)" %
          version)
    print("// as runs of code points that fold by one offset. Made by tools/case_folding_table.py:")
    print("// run it again rather than edit this file.")
    print()
    print("#include <cstdint>")
    print()
    print("namespace lexorin::core::case_folding {")
    print()
    print("// The code points first, first + stride, ... (count of them) fold to themselves plus")
    print("// delta; every other code point folds to itself. Sorted by first, never overlapping.")
    print("struct FoldRun {")
    print("    char32_t first;")
    print("    std::uint16_t count;")
    print("    std::uint8_t stride;")
    print("    std::int32_t delta;")
    print("};")
    print()
    print("// clang-format off")
    print("inline constexpr FoldRun kFoldRuns[] = {")
    for l in lines:
        print(l)
    print("};")
    print("// clang-format on")
    print()
    print("} // namespace lexorin::core::case_folding")


if __name__ == "__main__":
    main()
