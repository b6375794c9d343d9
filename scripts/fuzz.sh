#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the summary file reader for SECONDS (30 when not given) with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero
# when an input crashes it; the input is kept in the work folder it names.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-30}"
case "$seconds" in
    '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

dirvek_install_missing clang libclang-rt-14-dev

work="${DIRVEK_FUZZ_DIR:-$DIRVEK_ROOT/build-fuzz}"
mkdir -p "$work"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I "$DIRVEK_ROOT" \
    "$DIRVEK_ROOT/tests/fuzz/summary_file_fuzz.cpp" \
    "$DIRVEK_ROOT/core/summary_file.cpp" \
    -o "$work/summary_file_fuzz"

# The run adds the inputs it finds to its corpus; the seeds in the
# repository stay as they are.
rm -rf "$work/corpus"
cp -r "$DIRVEK_ROOT/tests/fuzz/corpus/summary_file" "$work/corpus"

echo "Fuzzing the summary file reader for $seconds seconds"
if ! "$work/summary_file_fuzz" "$work/corpus" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=4096 -artifact_prefix="$work/" -print_final_stats=1; then
    echo "The fuzzer found a failing input; see $work/crash-* (or leak-*, timeout-*, oom-*)" >&2
    exit 1
fi
echo "No failure found in $seconds seconds"
