#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+C under wine: a SIGINT to a wine process reaches its console control
# handler as CTRL_C_EVENT, which no Windows call can send there (wine's
# GenerateConsoleCtrlEvent fails). Each run must end with status 130 within
# ten seconds of the interrupt and leave the output file as it was:
# - dirvek-report.exe walking 20,000 folders, which takes it many seconds
#   under wine, interrupted once it has folders of them open;
# - stuck_report.exe, the same run stuck for good in a folder's read, as on
#   a server that stopped answering, interrupted once it is stuck.
# Run by ctest under scripts/test-windows-report.sh, in its wine prefix.
# Usage: interrupt_test.sh DIRVEK_REPORT_EXE STUCK_REPORT_EXE
set -euo pipefail
report_program=$1
stuck_program=$2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

mkdir -p "$work/tree/stuck"
mkdir -p "$work/many/"{0..19}/{0..19}/{0..49}
old_report="last week's report"

# interrupt NAME READY_TEST PROGRAM ARGUMENTS...: starts PROGRAM under wine
# (the wine process is the Windows process), sends SIGINT once READY_TEST
# (given the process id) holds, and checks the status, the time to the end
# and the output file.
interrupt() {
    local name="$1" ready="$2" output="$work/$1.txt"
    shift 2
    printf '%s' "$old_report" >"$output"
    wine "$@" --output "$(windows_path "$output")" </dev/null >"$work/out" 2>"$work/err" &
    local pid=$! waited=0
    until "$ready" "$pid"; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 600 ]; then
            fail "$name: never got ready to be interrupted"
            cat "$work/err"
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" || true
            return
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -INT "$pid"
    local start=$SECONDS status=0
    # Ample time for a process to end; a walk that is waited for never does.
    while running "$pid" && [ $((SECONDS - start)) -lt 20 ]; do
        sleep 0.1
    done
    running "$pid" && kill -KILL "$pid"
    wait "$pid" || status=$?
    local took=$((SECONDS - start))
    echo "$name: status $status, $took s after the interrupt"
    [ "$status" -eq 130 ] || { fail "$name: status $status, not 130"; cat "$work/err"; }
    [ "$took" -le 10 ] || fail "$name: took $took s to end"
    [ "$(cat "$output")" = "$old_report" ] || fail "$name: the output file changed"
    [ -z "$(find "$work" -maxdepth 1 -name "*.tmp")" ] || fail "$name: a temporary file was left"
    [ ! -s "$work/out" ] || fail "$name: wrote to standard output"
}

# Whether the process has not ended (a process that has is a zombie, "Z",
# until it is waited for).
running() {
    local stat
    stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
    stat="${stat##*) }"
    [ "${stat%% *}" != Z ]
}
# The folders that the walk has open are the wine process's own files.
walking() { ls -l "/proc/$1/fd" 2>/dev/null | grep -qF " -> $work/many/"; }
stuck() { [ -e "$work/ready" ]; }

interrupt walking walking "$report_program" "$(windows_path "$work/many")"
interrupt stuck stuck "$stuck_program" "$(windows_path "$work/ready")" --timeout 86400 \
    "$(windows_path "$work/tree")"

[ "$failures" -eq 0 ] || exit 1
echo "Both ended at the interrupt."
