#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dirvek-report against a real file system that stops answering (hang_fs),
# mounted below the measured folder in a private mount namespace:
#   - by default the walk stays on its own drive and never touches it;
#   - with --cross-mounts it gives up the folders that do not answer within
#     --timeout, reports the rest and says what it left out (exit 2);
#   - SIGINT and SIGTERM end it with 130 at once while a read is stuck.
# Each command gets a hard time limit, far above what it should need, so a
# hang fails the test instead of holding it. Needs root and /dev/fuse;
# exits 77 (skipped) without them.
# Usage: run_hang_test.sh DIRVEK_REPORT HANG_FS
set -uo pipefail

if [ "${1:-}" != "--inside" ]; then
    if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ] || ! command -v unshare >/dev/null; then
        echo "skipped: needs root, /dev/fuse and unshare"
        exit 77
    fi
    exec unshare -m --propagation private bash "$0" --inside "$@"
fi
report=$2
hang_fs=$3

work=$(mktemp -d)
base=$work/base
mkdir -p "$base/a" "$base/b" "$base/mnt"
head -c 5000 /dev/zero >"$base/a/file"
head -c 7000 /dev/zero >"$base/b/file"
"$hang_fs" -f "$base/mnt" 2>/dev/null &
fs_pid=$!
for _ in $(seq 50); do
    mountpoint -q "$base/mnt" && break
    sleep 0.1
done
if ! mountpoint -q "$base/mnt"; then
    echo "skipped: cannot mount a FUSE file system here"
    exit 77
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Frees threads that wait on the mount for good, whatever happens.
release() {
    mountpoint -q /sys/fs/fuse/connections || mount -t fusectl none /sys/fs/fuse/connections 2>/dev/null
    local minor=$(( $(stat -c %d "$base/mnt" 2>/dev/null || echo 0) & 255 ))
    [ -e "/sys/fs/fuse/connections/$minor/abort" ] && echo 1 >"/sys/fs/fuse/connections/$minor/abort"
    umount -l "$base/mnt" 2>/dev/null
    # Its own threads wait for ever in the calls that never answer.
    kill -KILL "$fs_pid" 2>/dev/null
    rm -rf "$work"
}
trap release EXIT

# run LIMIT_SECONDS ARGS...: status in $status, seconds in $took.
run() {
    local limit=$1; shift
    local start=$SECONDS
    timeout -k 1 "$limit" "$report" "$@" >"$work/out.crlf" 2>"$work/err"
    status=$?
    tr -d '\r' <"$work/out.crlf" >"$work/out"
    took=$((SECONDS - start))
}

run 60 --unit Bytes --levels 2 "$base"
[ "$status" -eq 0 ] || fail "own drive: exit $status, $(cat "$work/err")"
grep -q "^$base/mnt$" "$work/out" && fail "own drive: the mount below was listed"
grep -q "^      12000 Bytes $" "$work/out" || fail "own drive: base is not 12000 Bytes: $(cat "$work/out")"

run 60 --unit Bytes --levels 2 --cross-mounts --timeout 2 "$base"
[ "$status" -eq 2 ] || fail "cross mounts: exit $status after ${took}s, not 2"
grep -q "^$base/mnt/fine$" "$work/out" || fail "cross mounts: the folder that answers is missing"
grep -q "^      13000 Bytes $" "$work/out" || fail "cross mounts: base is not 13000 Bytes"
grep -q "^Incomplete: 2 folders could not be read" "$work/out" || fail "cross mounts: no Incomplete line"
[ "$took" -le 30 ] || fail "cross mounts: took ${took}s"

for signal in INT TERM; do
    "$report" --cross-mounts --timeout 80000 --output "$work/never.txt" "$base" 2>/dev/null &
    pid=$!
    sleep 2
    kill -"$signal" "$pid"
    # A process whose thread is stuck in the kernel cannot be reaped, and
    # stays visible here: that is the failure looked for.
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "SIG$signal: still there 10s after the signal"
        continue
    fi
    wait "$pid"
    status=$?
    [ "$status" -eq 130 ] || fail "SIG$signal: exit $status"
    [ -e "$work/never.txt" ] && fail "SIG$signal: the output was written"
done

[ "$failures" -eq 0 ] && echo "passed" || exit 1
