#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the core, the platform layer and their tests for Windows with
# mingw-w64 and runs them under wine, in a wine prefix made for the run.
# Before the tests it makes their fixtures: a folder tree on the Linux side,
# measured by the POSIX engine (dirvek-bench), with the space allocated to
# its files counted by find, for the Windows engine to match through Z:;
# drives of several types in the prefix; registry values.
# Builds in build-windows/ (DIRVEK_WINDOWS_BUILD to change it) with the mingw
# preset; the POSIX engine is the one of the test command's build ($DIRVEK_BUILD).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine-common.sh"

dirvek_install_missing g++-mingw-w64-x86-64-posix wine64 wine

windows="${DIRVEK_WINDOWS_BUILD:-$DIRVEK_ROOT/build-windows}"
dirvek_configure mingw "$windows"
cmake --build "$windows" -j "$(nproc)"

dirvek_build --target dirvek-bench
posix_engine="$DIRVEK_BUILD/bench/dirvek-bench"


fixtures="$windows/fixtures"
rm -rf "$fixtures"
mkdir -p "$fixtures"

# The shared tree, with a link leading out of it, an empty file and a
# non-ASCII file name.
tree="$fixtures/tree"
windows_test_tree "$tree"
ln -s /usr "$tree/links_only/outside"
: >"$tree/names/empty"
head -c 321 /dev/urandom >"$tree/names/Ünïcödé 文件"

measure() { "$posix_engine" "$1" | head -n 1; }
# The space allocated to the files below a folder, counted apart from any
# engine: st_blocks in 512-byte units, a file of several links once.
allocated() {
    find "$1" -type f -printf '%b %D:%i\n' | sort -u -k2,2 | awk '{ sum += $1 * 512 } END { printf "%.0f\n", sum }'
}
export DIRVEK_TREE DIRVEK_TREE_BYTES DIRVEK_TREE_ALLOCATED DIRVEK_TREE_FOLDERS="" DIRVEK_TREE_FOLDERS_ALLOCATED=""
DIRVEK_TREE="$(windows_path "$tree")"
DIRVEK_TREE_BYTES="$(measure "$tree")"
DIRVEK_TREE_ALLOCATED="$(allocated "$tree")"
for folder in "$tree"/*/; do
    DIRVEK_TREE_FOLDERS+="$(basename "$folder")=$(measure "$folder") "
    DIRVEK_TREE_FOLDERS_ALLOCATED+="$(basename "$folder")=$(allocated "$folder") "
done

fresh_wine_prefix "$windows/wineprefix"
wineboot -i >/dev/null 2>&1
wineserver -w

# Drives: e: a CD-ROM drive without a medium (its folder does not exist),
# n: a network drive; the prefix's own c: and z: are fixed drives. The types
# take effect once the wine server starts again.
ln -s "$fixtures/no_medium" "$WINEPREFIX/dosdevices/e:"
ln -s "$fixtures" "$WINEPREFIX/dosdevices/n:"
wine reg add 'HKLM\Software\Wine\Drives' /v e: /d cdrom /f >/dev/null
wine reg add 'HKLM\Software\Wine\Drives' /v n: /d network /f >/dev/null
export DIRVEK_DRIVES="c:=2 e:=4 n:=3 z:=2"
export DIRVEK_ROOT_BYTES
DIRVEK_ROOT_BYTES="$(df -B1 --output=size / | tail -n 1 | tr -d ' ')"

# Registry values for GetKeyValue, and the system information tool's path
# pointing at the probe program the tests build.
export DIRVEK_REG_KEY='SOFTWARE\Dirvek Tests' DIRVEK_REG_TEXT='C:\Program Files\Größe\tool.exe' \
    DIRVEK_REG_NUMBER=261
wine reg add "HKLM\\$DIRVEK_REG_KEY" /v Text /t REG_SZ /d "$DIRVEK_REG_TEXT" /f >/dev/null
wine reg add "HKLM\\$DIRVEK_REG_KEY" /v Number /t REG_DWORD /d "$DIRVEK_REG_NUMBER" /f >/dev/null
wine reg add "HKLM\\$DIRVEK_REG_KEY" /v Expandable /t REG_EXPAND_SZ /d '%SystemRoot%\system32' /f >/dev/null
export DIRVEK_SYSINFO_PROGRAM
DIRVEK_SYSINFO_PROGRAM="$(windows_path "$windows/tests/platform/win32/dirvek_start_probe.exe")"
wine reg add 'HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO' /v PATH /t REG_SZ /d "$DIRVEK_SYSINFO_PROGRAM" \
    /f >/dev/null
wineserver -k

# wine's first process starts services that would keep ctest's output open:
# start them, and a server that stays, before ctest.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
cd "$windows"
ctest --output-on-failure -j "$(nproc)" --timeout 300
