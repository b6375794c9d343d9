#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times du -sb, gdu and dirvek-bench on the same tree, alternating the order
# run by run so that none of them always follows the same neighbour.
#
#   bench/compare.sh TREE [--runs N] [--cold] [--bench PATH] [--threads N]
#                         [--levels N] [--baseline PATH] [--report PATH]
#                         [--options "ARGS"]
#
# --levels N times dirvek-bench's tree measurement of N levels instead of
# its plain one. --baseline PATH times dirvek-bench against another build of
# it (an older commit's) instead of du and gdu, and prints the paired ratio
# dirvek/baseline. --options "ARGS" passes more arguments to dirvek-bench
# alone, not to the baseline (--exclude PATTERN, --largest N): with the same
# build as the baseline, it prints what they cost.
# --report PATH also times that dirvek-report writing a summary of three
# levels of TREE (to /dev/null, through its standard output), and prints the
# paired ratio report/dirvek: the whole command against one plain
# measurement by dirvek-bench.
#
# Warm (default): one warm-up run of each, then N rounds.
# Cold (--cold): the page, dentry and inode caches are dropped before every
# single run (needs root).
# Prints each tool's median wall time and peak memory (max RSS), and the
# median of the paired ratios du/dirvek and gdu/dirvek. First checks that
# dirvek-bench's total equals the sum of find's sizes over unique inodes.
# Each run waits (up to a minute) until no other process keeps the CPUs
# busy: on a shared machine a compiler next door takes a core from the
# parallel walker but hardly from single-threaded du, and skews the ratios.
set -euo pipefail

tree=""
runs=11
cold=0
bench="$(dirname "$0")/../build-engine/bench/dirvek-bench"
threads=""
levels=""
baseline=""
report=""
options=""
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --cold) cold=1; shift ;;
        --bench) bench="$2"; shift 2 ;;
        --threads) threads="--threads $2"; shift 2 ;;
        --levels) levels="--levels $2"; shift 2 ;;
        --baseline) baseline="$2"; shift 2 ;;
        --report) report="$2"; shift 2 ;;
        --options) options="$2"; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) tree="$1"; shift ;;
    esac
done
[ -n "$tree" ] && [ -d "$tree" ] || {
    echo "usage: $0 TREE [--runs N] [--cold] [--bench PATH] [--threads N] [--levels N] [--baseline PATH] [--report PATH] [--options ARGS]" >&2
    exit 2
}
if [ "$cold" = 1 ] && [ ! -w /proc/sys/vm/drop_caches ]; then
    echo "--cold needs root: /proc/sys/vm/drop_caches is not writable" >&2
    exit 2
fi
[ -x "$bench" ] || { echo "no dirvek-bench at $bench (cmake --build build-engine)" >&2; exit 2; }
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "no baseline dirvek-bench at $baseline" >&2; exit 2; }
[ -z "$report" ] || [ -x "$report" ] || { echo "no dirvek-report at $report" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$(find "$tree" -type f -printf '%s %D:%i\n' | sort -u | awk '{ s += $1 } END { printf "%.0f", s }')
got=$("$bench" "$tree" $threads $levels $options)
if [ "$got" != "$expected" ]; then
    echo "MISMATCH: dirvek-bench says $got, find says $expected" >&2
    exit 1
fi
# The space on disk, which the same walk sums as du counts it: files, folders and links.
expected_disk=$(du -x -B1 -s "$tree" | cut -f1)
got_disk=$("$bench" "$tree" $threads $levels $options --counts | sed -n 's/^bytes on disk //p')
if [ "$got_disk" != "$expected_disk" ]; then
    echo "MISMATCH: dirvek-bench says $got_disk bytes on disk, du -x -B1 -s says $expected_disk" >&2
    exit 1
fi
echo "tree $tree: $(find "$tree" | wc -l) entries, $expected bytes, $expected_disk on disk (dirvek-bench agrees with find and du)"

names=(du gdu dirvek)
[ -n "$baseline" ] && names=(dirvek baseline)
[ -n "$report" ] && names+=(report)
command_for() {
    case "$1" in
        du) echo "du -sb $tree" ;;
        gdu) echo "gdu -n -p -s $tree" ;;
        dirvek) echo "$bench $tree $threads $levels $options" ;;
        baseline) echo "$baseline $tree $threads $levels" ;;
        report) echo "$report --levels 3 $tree" ;;
    esac
}

# Appends "microseconds max_rss_kb" to $work/NAME.
run_one() {
    local name=$1 start end
    if [ "$cold" = 1 ]; then
        sync
        echo 3 > /proc/sys/vm/drop_caches
    fi
    start=$(date +%s%N)
    # shellcheck disable=SC2046
    /usr/bin/time -f "%M" -o "$work/rss" $(command_for "$name") > /dev/null 2>&1
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) $(tail -n 1 "$work/rss")" >> "$work/$name"
}

# Busy CPU time, in clock ticks, over half a second.
busy_ticks() {
    local a b
    a=($(head -n 1 /proc/stat))
    sleep 0.5
    b=($(head -n 1 /proc/stat))
    echo $(( (b[1] + b[2] + b[3] + b[6] + b[7]) - (a[1] + a[2] + a[3] + a[6] + a[7]) ))
}

waited=0
wait_until_quiet() {
    local tries=0
    # Under 5% of one core: 2 ticks of the 50 in half a second at 100 Hz.
    while [ "$(busy_ticks)" -gt 2 ] && [ $tries -lt 120 ]; do
        tries=$((tries + 1))
    done
    [ $tries -gt 0 ] && waited=$((waited + 1))
    return 0
}

if [ "$cold" = 0 ]; then
    for name in "${names[@]}"; do run_one "$name"; done
    for name in "${names[@]}"; do : > "$work/$name"; done
fi
for (( round = 0; round < runs; round++ )); do
    for (( i = 0; i < ${#names[@]}; i++ )); do
        wait_until_quiet
        run_one "${names[$(( (round + i) % ${#names[@]} ))]}"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "$([ "$cold" = 1 ] && echo cold || echo warm) cache, $runs rounds, $(nproc) cores, $waited runs waited for a quiet machine"
printf '%-8s %12s %14s   %s\n' tool "median s" "max RSS MB" command
for name in "${names[@]}"; do
    seconds=$(awk '{ print $1 / 1e6 }' "$work/$name" | median)
    rss=$(awk '{ print $2 / 1024 }' "$work/$name" | median)
    printf '%-8s %12.3f %14.1f   %s\n' "$name" "$seconds" "$rss" "$(command_for "$name")"
done
if [ -n "$baseline" ]; then
    ratio=$(paste "$work/dirvek" "$work/baseline" | awk '{ print $1 / $3 }' | median)
    printf 'dirvek/baseline paired median ratio: %.3f\n' "$ratio"
else
    for peer in du gdu; do
        ratio=$(paste "$work/$peer" "$work/dirvek" | awk '{ print $1 / $3 }' | median)
        printf '%s/dirvek paired median ratio: %.2f\n' "$peer" "$ratio"
    done
fi
if [ -n "$report" ]; then
    ratio=$(paste "$work/report" "$work/dirvek" | awk '{ print $1 / $3 }' | median)
    printf 'report/dirvek paired median ratio: %.3f (aim: at most 1.15)\n' "$ratio"
fi
