#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test command. Runs every stage below in this order, each with its
# output in a log of its own ($DIRVEK_BUILD/test-logs/), and tells in one
# line how each went: a stage that fails does not stop the later ones, its
# log's end is shown, and the command exits non-zero once all have run.
#   build, tests   Dirvek with its tests (the release preset), and all its
#                  tests: core, platform, windows (Qt), dirvek-report, layers,
#                  packaging, and the program driven over the accessibility bus
#   asan, tsan     the core, platform and report tests once more under
#                  AddressSanitizer with UBSan, and under ThreadSanitizer,
#                  built without Qt as on a server
#   no gtest       dirvek-report alone where GoogleTest is missing too
#   windows        the core, platform and dirvek-report tests cross-built
#                  for Windows and run under wine (scripts/test-windows.sh,
#                  scripts/test-windows-report.sh)
#   fuzz           the summary file reader fuzzed for 30 seconds
#                  (scripts/fuzz.sh SECONDS fuzzes it longer)
#   package        the .deb built, installed, started and removed
#                  (scripts/test-deb.sh)
#   format         every C++ file as .clang-format lays it out
#                  (scripts/check-format.sh)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dirvek_install_missing poppler-utils xvfb xauth python3-pyatspi at-spi2-core fuse3 libfuse3-dev sqlite3 \
    prometheus prometheus-node-exporter systemd

logs="$DIRVEK_BUILD/test-logs"
mkdir -p "$logs"
rm -f "$logs"/*.log
failed=()
passed_tests=0
skipped_tests=0
failed_tests=0

# stage NAME FUNCTION: runs FUNCTION with errexit in a process of its own
# (backgrounded, so that errexit holds inside it), its output in NAME's log.
# Status 77 means the stage chose to skip; its last line says why.
stage() {
    local name="$1" log="$logs/${1// /-}.log" start=$SECONDS status=0
    printf '%-10s ' "$name"
    ( set -euo pipefail; "$2" ) >"$log" 2>&1 </dev/null &
    wait $! || status=$?
    local took=$((SECONDS - start))
    # ctest's own counts of the stage's tests, summed over every ctest run
    # in it (the windows stage runs two).
    local counts="" line bad=0 all=0 runs=0
    while read -r line; do
        if [[ "$line" =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
            bad=$((bad + BASH_REMATCH[1]))
            all=$((all + BASH_REMATCH[2]))
            runs=$((runs + 1))
        fi
    done < <(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" || true)
    # ctest counts a skipped test (one that needs root, a tool or a mount it
    # cannot have here) among the passed: the line says how many there were.
    local skipped
    skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)
    if [ "$runs" -gt 0 ]; then
        passed_tests=$((passed_tests + all - bad - skipped))
        failed_tests=$((failed_tests + bad))
        counts=", $((all - bad - skipped)) passed, $bad failed"
        skipped_tests=$((skipped_tests + skipped))
        if [ "$skipped" -gt 0 ]; then counts+=", $skipped skipped"; fi
    fi
    if [ "$status" -eq 0 ]; then
        echo "ok (${took} s${counts})"
    elif [ "$status" -eq 77 ]; then
        echo "skipped: $(tail -n 1 "$log")"
    else
        echo "FAILED (${took} s, status $status${counts}); log: $log"
        # ctest lists the failed tests at the end; other stages end on their error.
        tail -n 25 "$log" | sed 's/^/    /'
        failed+=("$name")
    fi
}

build_all() { dirvek_build; }

fast_suite() {
    cd "$DIRVEK_BUILD"
    ctest --output-on-failure -j "$(nproc)" --timeout 300
}

# A sanitizer's report fails the test it happens in, at the first one.
sanitized() { # PRESET
    local dir="$DIRVEK_BUILD-$1"
    dirvek_configure "$1" "$dir"
    cmake --build "$dir" -j "$(nproc)"
    cd "$dir"
    ASAN_OPTIONS=abort_on_error=0:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS=suppressions="$DIRVEK_ROOT/tests/support/lsan.supp" \
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --output-on-failure -j "$(nproc)" --timeout 300
}
asan() { sanitized asan; }
tsan() { sanitized tsan; }

no_gtest() {
    local dir="$DIRVEK_BUILD-nogtest"
    cmake -S "$DIRVEK_ROOT" -B "$dir" -G Ninja -DDIRVEK_WARNINGS_AS_ERRORS=ON -DDIRVEK_BUILD_UI=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    cmake --build "$dir" -j "$(nproc)" --target dirvek-report
}

# dirvek-report's Windows tests run also when the others fail.
windows() {
    local status=0
    "$DIRVEK_ROOT/scripts/test-windows.sh" || status=$?
    "$DIRVEK_ROOT/scripts/test-windows-report.sh"
    return "$status"
}
fuzz() { "$DIRVEK_ROOT/scripts/fuzz.sh" 30; }
format() { "$DIRVEK_ROOT/scripts/check-format.sh"; }
package() { DIRVEK_DEB_BUILD="$DIRVEK_BUILD" "$DIRVEK_ROOT/scripts/test-deb.sh"; }

echo "Testing Dirvek; logs in $logs"
stage build build_all
if [ ${#failed[@]} -eq 0 ]; then
    stage tests fast_suite
else
    echo "tests      not run: the build failed"
    failed+=(tests)
fi
stage asan asan
stage tsan tsan
stage "no gtest" no_gtest
stage windows windows
stage fuzz fuzz
# The package is made from the build above.
if [[ " ${failed[*]} " != *" build "* ]]; then
    stage package package
else
    echo "package    not made: the build failed"
    failed+=(package)
fi
stage format format

echo "Tests: $passed_tests passed, $failed_tests failed, $skipped_tests skipped"
if [ ${#failed[@]} -ne 0 ]; then
    echo "Failed: ${failed[*]}"
    exit 1
fi
echo "All passed."
