#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop against a real file system that stops answering (hang_fs),
# mounted in a private mount namespace: the main window test's case for it
# (UI_TEST aFolderThatNeverAnswersIsToldInPlainWordsWhereverTheWindowMeetsIt)
# chooses the mount in the drive list, opens, selects and maps its folder
# whose listing never comes, and reads what the window tells. A time limit
# far above what it needs makes a hang fail the test instead of holding it.
# With TEST_FUNCTION, runs that case of UI_TEST instead; the file system's
# folder later/inner stops answering once the case writes the file named by
# DIRVEK_TEST_HANG_STOP.
# Needs root and /dev/fuse; exits 77 (skipped) without them.
# Usage: run_desktop_hang_test.sh UI_TEST HANG_FS [TEST_FUNCTION]
set -uo pipefail

if [ "${1:-}" != "--inside" ]; then
    if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ] || ! command -v unshare >/dev/null; then
        echo "skipped: needs root, /dev/fuse and unshare"
        exit 77
    fi
    exec unshare -m --propagation private bash "$0" --inside "$@"
fi
ui_test=$2
hang_fs=$3
test_function=${4:-aFolderThatNeverAnswersIsToldInPlainWordsWhereverTheWindowMeetsIt}

work=$(mktemp -d)
mkdir -p "$work/mnt" "$work/runtime"
chmod 700 "$work/runtime"
DIRVEK_HANG_FS_STOP="$work/stop" "$hang_fs" -f "$work/mnt" 2>/dev/null &
fs_pid=$!
for _ in $(seq 50); do
    mountpoint -q "$work/mnt" && break
    sleep 0.1
done
if ! mountpoint -q "$work/mnt"; then
    echo "skipped: cannot mount a FUSE file system here"
    exit 77
fi

abort_mount() {
    mountpoint -q /sys/fs/fuse/connections || mount -t fusectl none /sys/fs/fuse/connections 2>/dev/null
    local minor=$(( $(stat -c %d "$work/mnt" 2>/dev/null || echo 0) & 255 ))
    [ -e "/sys/fs/fuse/connections/$minor/abort" ] && echo 1 >"/sys/fs/fuse/connections/$minor/abort"
}

# Frees threads that wait on the mount for good, whatever happens.
release() {
    abort_mount
    umount -l "$work/mnt" 2>/dev/null
    kill -KILL "$fs_pid" 2>/dev/null
    rm -rf "$work"
}
trap release EXIT

DIRVEK_TEST_HUNG_MOUNT="$work/mnt" DIRVEK_TEST_HANG_STOP="$work/stop" QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 "$ui_test" "$test_function" >"$work/log" 2>&1 &
test_pid=$!
# The threads the program left waiting on the mount hold the process's exit
# until the mount is released: once the test has told its result (or after
# 100 seconds, a hang), the mount is aborted and the process can end.
for _ in $(seq 1000); do
    grep -q "^Totals:" "$work/log" && break
    kill -0 "$test_pid" 2>/dev/null || break
    sleep 0.1
done
abort_mount
wait "$test_pid"
status=$?
if [ "$status" -ne 0 ] || grep -q "^SKIP" "$work/log"; then
    grep -v -e "^QWARN" -e "propagateSizeHints" "$work/log"
    echo "FAIL: exit $status"
    exit 1
fi
echo "passed"
