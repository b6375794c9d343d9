#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times dirvek-report comparing two reports of ENTRIES folders each (100,000
# unless given): the later one has a tenth of the folders grown, a tenth
# gone and as many new. Prints the median wall time of RUNS runs (5).
# usage: bench/compare_summaries.sh DIRVEK-REPORT [ENTRIES] [RUNS]
set -euo pipefail
report="${1:?usage: $0 DIRVEK-REPORT [ENTRIES] [RUNS]}"
entries="${2:-100000}"
runs="${3:-5}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$entries" "$work" <<'PY'
import random, sys
entries, work = int(sys.argv[1]), sys.argv[2]
random.seed(7)
header = "path,level,bytes,Kilobytes,complete,bytes_on_disk\r\n"
def write(name, rows):
    with open(f"{work}/{name}", "w", newline="") as out:
        out.write(header)
        for path, size in rows:
            out.write(f"{path},{path.count('/') + 1},{size},{(size + 512) // 1024},true,{size}\r\n")
earlier = [(f"/srv/d{i // 1000}/f{i}", random.randrange(1, 10**9)) for i in range(entries)]
later = []
for i, (path, size) in enumerate(earlier):
    if i % 10 == 1:
        continue                       # gone
    later.append((path, size * 2 if i % 10 == 0 else size))
later += [(f"/srv/new{i}", random.randrange(1, 10**9)) for i in range(entries // 10)]
write("earlier.csv", earlier)
write("later.csv", later)
PY

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$report" --compare "$work/earlier.csv" --with "$work/later.csv" --format csv --output "$work/changes.csv"
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
done
rows=$(($(wc -l <"$work/changes.csv") - 1))
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
printf 'compare %d with %d entries (%d rows out): median %.3f s of %d runs\n' \
    "$entries" "$(( entries - entries / 10 + entries / 10 ))" "$rows" "$median" "$runs"
