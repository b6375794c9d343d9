#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop's start among mounts the user cannot reach: dirvek-start-bench
# run as the user nobody, offscreen, first among the machine's own mounts,
# then with fifty tmpfs mounts below a folder of root's with mode 0700 (as a
# container engine's below /var/lib/docker), in a private mount namespace
# that goes with the script. Needs root.
#   bench/closed_mounts.sh [BENCH [ROUNDS]]
# BENCH is a built dirvek-start-bench (build/bench/dirvek-start-bench).
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
    [ "$(id -u)" -eq 0 ] || { echo "needs root, to mount" >&2; exit 1; }
    exec unshare -m --propagation private bash "$0" --inside "$@"
fi
bench=$(realpath "${2:-build/bench/dirvek-start-bench}")
rounds=${3:-21}
work=$(mktemp -d)
trap 'umount -l "$work"/closed/*/shm 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/bin" "$work/home" "$work/runtime" "$work/closed"
cp "$bench" "$work/bin/"
chown 65534:65534 "$work/home" "$work/runtime"
chmod 700 "$work/runtime" "$work/closed"

run() {
    (cd "$work/home" && setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin \
        HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
        "$work/bin/$(basename "$bench")" "$rounds" 2>/dev/null)
}

echo "== the machine's own mounts"
run
for i in $(seq 50); do
    mkdir -p "$work/closed/container$i/shm"
    mount -t tmpfs -o size=64k tmpfs "$work/closed/container$i/shm"
done
echo "== and fifty that nobody may reach"
run
