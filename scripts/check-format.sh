#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every C++ file in the repository is as .clang-format lays it
# out; names the files that are not. scripts/check-format.sh --fix formats
# them in place. Pinned to clang-format 14 (Debian 12's): other versions
# lay out a few constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
dirvek_install_missing clang-format-14

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format-14 -i "${files[@]}"
    exit 0
fi
unformatted=()
for file in "${files[@]}"; do
    clang-format-14 "$file" | cmp -s - "$file" || unformatted+=("$file")
done
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "Not formatted (scripts/check-format.sh --fix formats them):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "${#files[@]} files formatted."
