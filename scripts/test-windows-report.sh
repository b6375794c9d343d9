#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds dirvek-report and its tests for Windows with mingw-w64 and runs
# them under wine, in a wine prefix made for the run. Before the tests it
# makes their fixtures on the Linux side: a folder tree, with folder names in
# and outside the ANSI code page, that the Linux dirvek-report measures for
# the Windows one to match through Z:, and a tree with a folder no one may
# read. Builds in build-windows/ (DIRVEK_WINDOWS_BUILD to change it) with the
# mingw preset, beside the tests of scripts/test-windows.sh; the Linux
# dirvek-report is the one of the test command's build ($DIRVEK_BUILD).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine-common.sh"

# groff renders the manual page that the text page beside the program is
# held against; nsis makes the installer.
dirvek_install_missing g++-mingw-w64-x86-64-posix wine64 wine groff-base nsis

windows="${DIRVEK_WINDOWS_BUILD:-$DIRVEK_ROOT/build-windows}"
dirvek_configure mingw "$windows"
cmake --build "$windows" -j "$(nproc)" --target dirvek-report tools_report_test tools_report_formats_test \
    dirvek_report_stuck

dirvek_build --target dirvek-report
linux_report="$DIRVEK_BUILD/tools/report/dirvek-report"


fixtures="$windows/report-fixtures"
chmod -R u+rwx "$fixtures" 2>/dev/null || true
rm -rf "$fixtures"
mkdir -p "$fixtures"

# The shared tree, with a folder name that Windows-1252 holds beside the one
# it does not.
tree="$fixtures/tree"
windows_test_tree "$tree"
mkdir -p "$tree/names/Größe"
head -c 4321 /dev/urandom >"$tree/names/Größe/Ünïcödé 文件"

# The Linux report of the tree, its paths spelled as Windows sees them.
windows_csv() {
    local line
    IFS= read -r line
    printf '%s\n' "$line"
    while IFS= read -r line; do
        printf '%s,%s\n' "$(windows_path "${line%%,*}")" "${line#*,}"
    done
}
windows_summary() {
    local line
    while IFS= read -r line; do
        if [[ "$line" == /* ]]; then
            printf '%s\r\n' "$(windows_path "${line%$'\r'}")"
        else
            printf '%s\n' "$line"
        fi
    done
}
export DIRVEK_REPORT_TREE DIRVEK_REPORT_TREE_CSV DIRVEK_REPORT_TREE_SUMMARY DIRVEK_REPORT_LOCKED
"$linux_report" --levels 3 --unit Bytes --format csv "$tree" | windows_csv >"$fixtures/tree.csv"
"$linux_report" --levels 3 --unit Bytes --locale C "$tree" | windows_summary >"$fixtures/tree.txt"
DIRVEK_REPORT_TREE="$(windows_path "$tree")"
DIRVEK_REPORT_TREE_CSV="$(windows_path "$fixtures/tree.csv")"
DIRVEK_REPORT_TREE_SUMMARY="$(windows_path "$fixtures/tree.txt")"

# A folder no one may read. Root reads any folder; the wine server, which
# opens the files of every wine process, runs without the two capabilities
# that let it, so that it is refused as any user is.
locked="$fixtures/locked_tree"
mkdir -p "$locked/open" "$locked/locked/below"
head -c 300 /dev/urandom >"$locked/open/file"
head -c 5000 /dev/urandom >"$locked/locked/below/file"
chmod 000 "$locked/locked"
DIRVEK_REPORT_LOCKED="$(windows_path "$locked")"
unprivileged=()
if [ "$(id -u)" -eq 0 ]; then
    unprivileged=(setpriv --bounding-set=-dac_override,-dac_read_search
                  --inh-caps=-dac_override,-dac_read_search --)
fi
if "${unprivileged[@]}" ls "$locked/locked" >/dev/null 2>&1; then
    echo "cannot make a folder that the tests may not read: $locked/locked" >&2
    exit 1
fi

fresh_wine_prefix "$windows/wineprefix-report"
"${unprivileged[@]}" wineboot -i >/dev/null 2>&1
"${unprivileged[@]}" wineserver -w

# wine's first process starts services that would keep ctest's output open:
# start them, and a server that stays, before ctest.
"${unprivileged[@]}" wineserver -p
"${unprivileged[@]}" wine cmd /c exit </dev/null >/dev/null 2>&1
cd "$windows"
"${unprivileged[@]}" ctest -C wine-report -L tools --output-on-failure -j "$(nproc)" --timeout 300
