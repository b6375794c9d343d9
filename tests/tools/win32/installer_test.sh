#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The NSIS installer that cpack makes from this build, run silently under
# wine: dirvek-report.exe and its manual as a text page land in bin, where
# the desktop program goes, the Start menu lists the manual, the installed
# program runs, and the uninstaller takes all of it away again.
# Run by ctest under scripts/test-windows-report.sh, in its wine prefix.
# Usage: installer_test.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

(cd "$build" && "$cpack" -G NSIS -B "$work/package" >"$work/cpack.log") || {
    cat "$work/cpack.log" "$work"/package/_CPack_Packages/*/NSIS/NSISOutput.log 2>/dev/null
    exit 1
}
installer=("$work"/package/*.exe)
echo "Installer: $(basename "${installer[0]}")"

# The installer and uninstaller are window programs: wine starts its
# explorer.exe for them, which lingers a while and must not hold ctest's
# output open, so their output goes to a file.
target="$work/Dirvek"
wine "${installer[0]}" /S "/D=$(windows_path "$target")" </dev/null >>"$work/wine.log" 2>&1
menu_link() { find "$WINEPREFIX/drive_c" -name "dirvek-report Manual.lnk" -print -quit; }

[ -f "$target/bin/dirvek-report.exe" ] || fail "no bin/dirvek-report.exe"
if cmp -s "$target/bin/dirvek-report.txt" "$build/tools/report/dirvek-report.txt"; then
    echo "The manual's text page is in bin."
else
    fail "bin/dirvek-report.txt is not the build's text page"
fi
[ -n "$(menu_link)" ] || fail "the Start menu has no link to the manual"
version="$(wine "$target/bin/dirvek-report.exe" --version 2>/dev/null </dev/null)" || true
expected="$(wine "$build/tools/report/dirvek-report.exe" --version 2>/dev/null </dev/null)"
[ "$version" = "$expected" ] || fail "the installed program says \"$version\", not \"$expected\""

# _?= runs the uninstaller where it is, so that it is done when wine returns
# (the uninstaller itself stays then).
wine "$target/Uninstall.exe" /S "_?=$(windows_path "$target")" </dev/null >>"$work/wine.log" 2>&1
left="$(find "$target" -type f ! -name Uninstall.exe)"
[ -z "$left" ] || fail "left after uninstalling: $left"
[ -z "$(menu_link)" ] || fail "the Start menu link stays after uninstalling"

[ "$failures" -eq 0 ] || exit 1
echo "Installed, ran and uninstalled."
