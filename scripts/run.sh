#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Dirvek and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dirvek_install_missing
dirvek_build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Dirvek is a desktop program and there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Start it from a desktop session, or under a virtual one: xvfb-run -a $DIRVEK_BUILD/app/dirvek" >&2
    exit 1
fi
exec "$DIRVEK_BUILD/app/dirvek"
