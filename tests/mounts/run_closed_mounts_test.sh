#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Mounts an everyday user cannot reach, as a container engine makes them: a
# tmpfs at DIR/overlay/merged and fifty more below DIR, a folder of root's
# with mode 0700, and after them (in the mount table's order) a tmpfs the
# user may read. Made as root in a private mount namespace; the programs run
# as the user nobody:
#   - the desktop's start, through the startup test's case for them
#     (UI_TEST startWithMountsThisUserCannotReach): no box, the closed
#     mounts no drives, the open one listed with its line;
#   - dirvek-report --scope all, in a root of its own (a tmpfs holding the
#     program and its libraries, the closed folder and the open mount), so
#     that "all drives" is a few megabytes: the open mount is walked and
#     reported, the closed ones are no drives of the report.
# Needs root, unshare, setpriv and chroot; exits 77 (skipped), saying why,
# without them or where a tmpfs cannot be mounted.
# Usage: run_closed_mounts_test.sh UI_TEST DIRVEK_REPORT
set -uo pipefail

if [ "${1:-}" != "--inside" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "skipped: needs root to mount the closed file systems"
        exit 77
    fi
    for tool in unshare setpriv chroot; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: needs $tool"
            exit 77
        fi
    done
    exec unshare -m --propagation private bash "$0" --inside "$@"
fi
ui_test=$2
report=$3
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)

work=$(mktemp -d)
release() {
    # Deepest first: the open mount and the closed ones lie inside the root.
    grep -F " $work/" /proc/self/mounts | awk '{ print $2 }' | sort -r | while read -r point; do
        umount -l "$(printf '%b' "$point")" 2>/dev/null
    done
    umount -l "$work/root" 2>/dev/null
    rm -rf "$work"
}
trap release EXIT
chmod 755 "$work"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# mount_closed_and_open BASE: BASE/closed (root's, 0700) with its mounts,
# and BASE/open, a tmpfs of 512 KB that everyone may read, with a file.
mount_closed_and_open() {
    local base=$1
    mkdir -p "$base/closed/overlay/merged" "$base/open"
    chmod 700 "$base/closed"
    if ! mount -t tmpfs -o size=64k tmpfs "$base/closed/overlay/merged"; then
        echo "skipped: cannot mount a tmpfs here"
        exit 77
    fi
    for i in $(seq 50); do
        mkdir -p "$base/closed/container$i/shm"
        mount -t tmpfs -o size=64k tmpfs "$base/closed/container$i/shm" || fail "mount $i"
    done
    mount -t tmpfs -o size=512k,mode=755 tmpfs "$base/open" || fail "mount the open tmpfs"
    head -c 5000 /dev/zero >"$base/open/file"
    chmod 644 "$base/open/file"
}

# The desktop, started in the open mount.
mount_closed_and_open "$work/desktop"
mkdir -p "$work/bin" "$work/home" "$work/runtime"
cp "$ui_test" "$work/bin/"
chown 65534:65534 "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
(cd "$work/desktop/open" && "${as_nobody[@]}" env -i PATH=/usr/bin:/bin HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    DIRVEK_TEST_CLOSED_FOLDER="$work/desktop/closed" DIRVEK_TEST_OPEN_MOUNT="$work/desktop/open" \
    timeout -k 5 120 "$work/bin/$(basename "$ui_test")" startWithMountsThisUserCannotReach) \
    >"$work/desktop.log" 2>&1
status=$?
if [ "$status" -ne 0 ] || grep -q "^SKIP" "$work/desktop.log"; then
    fail "the desktop's start (exit $status):"
    grep -v -e "^QWARN" -e "propagateSizeHints" "$work/desktop.log"
fi

# dirvek-report, in a root of its own.
root=$work/root
mkdir -p "$root"
mount -t tmpfs -o size=64m,mode=755 tmpfs "$root" || fail "mount the report's root"
mkdir -p "$root/bin" "$root/proc"
cp "$report" "$root/bin/dirvek-report"
for library in $(ldd "$report" | grep -o '/[^ ]*'); do
    mkdir -p "$root$(dirname "$library")"
    cp "$library" "$root$library"
done
mount -t proc proc "$root/proc" || fail "mount proc in the report's root"
mount_closed_and_open "$root"
chroot --userspec=65534:65534 --groups=65534 "$root" /bin/dirvek-report --scope all --levels 1 \
    --unit Kilobytes --locale C >"$work/report.crlf" 2>"$work/report.err" </dev/null
status=$?
tr -d '\r' <"$work/report.crlf" >"$work/report"
# The closed folder below / cannot be read: the report is written and says so.
[ "$status" -eq 2 ] || fail "dirvek-report --scope all: exit $status, $(cat "$work/report.err")"
grep -A1 "^/open (RAM Disk)$" "$work/report" | grep -q "^    512 Kilobytes$" \
    || fail "dirvek-report --scope all: no drive block of the open mount"
grep -q "^/open$" "$work/report" || fail "dirvek-report --scope all: the open mount was not walked"
grep -q "^/closed/.*(RAM Disk)" "$work/report" && fail "dirvek-report --scope all: a closed mount is a drive"
grep -q "Permission denied (reading the space" "$work/report.err" \
    && fail "dirvek-report --scope all: told of a closed mount's space: $(cat "$work/report.err")"
if [ "$failures" -ne 0 ]; then
    echo "dirvek-report's output:"
    cat "$work/report" "$work/report.err"
    exit 1
fi
echo "passed"
