#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the desktop program on a small tree under a virtual X server with
# the accessibility bus running, and drives it by accessible names alone.
#
#   run_drive_by_names.sh PROGRAM
set -euo pipefail
program="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/alpha" "$work/tree/beta" "$work/runtime"
chmod 700 "$work/runtime"
head -c 5000 /dev/zero > "$work/tree/alpha/file"

cat > "$work/session.sh" <<SESSION
/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus=\$!
sleep 1
cd "$work/tree"
# On X, whatever platform the caller's environment names: an offscreen
# program never joins the accessibility bus.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" > "$work/program.log" 2>&1 &
app=\$!
status=0
/usr/bin/python3 "$here/drive_by_names.py" alpha "$work/tree/alpha" beta "$work/tree/beta" || status=\$?
kill \$app \$bus 2> /dev/null || true
wait \$app 2> /dev/null || true
exit \$status
SESSION

XDG_RUNTIME_DIR="$work/runtime" xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    dbus-run-session -- bash "$work/session.sh" 2> >(grep -v -e 'dbus-daemon' -e 'SpiRegistry' >&2) \
    || { echo "program log:"; cat "$work/program.log"; exit 1; }
