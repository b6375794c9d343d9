#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Dirvek program (not its tests) and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Dirvek is a desktop program and there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Start it from a desktop session, or under a virtual one (Debian package xvfb): xvfb-run -a $0" >&2
    exit 1
fi

dirvek_install_missing
dirvek_build --target dirvek

# Qt wants a private runtime folder; a root shell or a bare X session has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/dirvek-runtime-$(id -u)"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi
# Keyboard-map complaints of a bare X server mean nothing to a user.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-qt.qpa.xkeyboard=false}"
exec "$DIRVEK_BUILD/app/dirvek"
