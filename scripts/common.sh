# SPDX-License-Identifier: MIT
# Shared by the run and test scripts: installs what is missing, then builds.
set -euo pipefail

DIRVEK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIRVEK_BUILD="${DIRVEK_BUILD:-$DIRVEK_ROOT/build}"

dirvek_packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev
                 qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core
                 appstream desktop-file-utils)

dirvek_install_missing() {
    local missing=()
    for package in "${dirvek_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# dirvek_configure PRESET DIR: configures DIR with a preset of
# CMakePresets.json once (a build configures again by itself when a
# CMakeLists.txt changes).
dirvek_configure() {
    [ -f "$2/build.ninja" ] || (cd "$DIRVEK_ROOT" && cmake --preset "$1" -B "$2")
}

# dirvek_build [cmake --build options]: configures $DIRVEK_BUILD as the
# release preset once, then builds.
dirvek_build() {
    dirvek_configure release "$DIRVEK_BUILD"
    cmake --build "$DIRVEK_BUILD" -j "$(nproc)" "$@"
}
