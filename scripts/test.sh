#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Dirvek with its tests and runs them all; builds dirvek-report and
# its tests once more without the desktop program, as on a server without
# Qt, and dirvek-report alone where GoogleTest is missing too; runs the
# summary file reader's fuzz target for a short while (scripts/fuzz.sh
# SECONDS runs it longer); cross-builds the core and
# platform tests for Windows and runs them under wine; and installs the
# .deb package, starts the program from it and removes it again.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dirvek_install_missing poppler-utils xvfb xauth python3-pyatspi at-spi2-core fuse3 libfuse3-dev
dirvek_build

noui="$DIRVEK_BUILD-noui"
if [ ! -f "$noui/build.ninja" ]; then
    cmake -S "$DIRVEK_ROOT" -B "$noui" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDIRVEK_WARNINGS_AS_ERRORS=ON -DDIRVEK_BUILD_UI=OFF
fi
cmake --build "$noui" -j "$(nproc)" --target dirvek-report tools_report_test tools_report_run_test core_report_test
(cd "$noui" && ctest --output-on-failure -j "$(nproc)" --timeout 300 -R 'Report')
# As on a server without GoogleTest: dirvek-report still builds, tests off.
nogtest="$DIRVEK_BUILD-nogtest"
cmake -S "$DIRVEK_ROOT" -B "$nogtest" -G Ninja -DDIRVEK_BUILD_UI=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
cmake --build "$nogtest" -j "$(nproc)" --target dirvek-report

"$DIRVEK_ROOT/scripts/test-windows.sh"
"$DIRVEK_ROOT/scripts/fuzz.sh" 30
(cd "$DIRVEK_BUILD" && ctest --output-on-failure -j "$(nproc)" --timeout 300)
DIRVEK_DEB_BUILD="$DIRVEK_BUILD" "$DIRVEK_ROOT/scripts/test-deb.sh"
