#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Dirvek with its tests and runs them all.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dirvek_install_missing
dirvek_build
cd "$DIRVEK_BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 300
