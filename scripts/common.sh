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

# dirvek_build [cmake --build options]: configures once (the build itself
# configures again when a CMakeLists.txt changes), then builds.
dirvek_build() {
    if [ ! -f "$DIRVEK_BUILD/build.ninja" ]; then
        cmake -S "$DIRVEK_ROOT" -B "$DIRVEK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DDIRVEK_WARNINGS_AS_ERRORS=ON
    fi
    cmake --build "$DIRVEK_BUILD" -j "$(nproc)" "$@"
}
