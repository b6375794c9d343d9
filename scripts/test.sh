#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Dirvek with its tests and runs them all, and the summary file
# reader's fuzz target for a short while (scripts/fuzz.sh SECONDS runs it longer).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dirvek_install_missing poppler-utils
dirvek_build
"$DIRVEK_ROOT/scripts/fuzz.sh" 30
cd "$DIRVEK_BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 300
