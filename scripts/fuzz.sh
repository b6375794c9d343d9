#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the summary file reader for SECONDS (30 when not given) with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, built by the
# fuzz preset in build-fuzz/ (DIRVEK_FUZZ_DIR to change it). The fuzzer's
# progress goes to fuzz.log there, removed when no failure was found. Exits
# non-zero when an input crashes it; the input is kept in that folder.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-30}"
case "$seconds" in
    '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

dirvek_install_missing clang libclang-rt-14-dev

work="${DIRVEK_FUZZ_DIR:-$DIRVEK_ROOT/build-fuzz}"
dirvek_configure fuzz "$work"
cmake --build "$work" --target summary_file_fuzz

# The run adds the inputs it finds to its corpus; the seeds in the
# repository stay as they are.
rm -rf "$work/corpus"
cp -r "$DIRVEK_ROOT/tests/fuzz/corpus/summary_file" "$work/corpus"

log="$work/fuzz.log"
echo "Fuzzing the summary file reader for $seconds seconds"
if ! "$work/tests/fuzz/summary_file_fuzz" "$work/corpus" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=4096 -artifact_prefix="$work/" -print_final_stats=1 >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "The fuzzer found a failing input; see $work/crash-* (or leak-*, timeout-*, oom-*) and $log" >&2
    exit 1
fi
rm -f "$log"
echo "No failure found in $seconds seconds"
