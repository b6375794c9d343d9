# SPDX-License-Identifier: MIT
# Shared by the scripts that run the Windows tests under wine.

# A Linux path as Windows programs under wine see it, through drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# windows_test_tree DIR: the folder tree both Windows engines are held
# against the Linux one on: hard links inside and across folders, links to
# folders (wine shows them as reparse points, which no engine enters)
# including a loop and a dangling one, a sparse file of 5 GiB, hidden and
# non-ASCII names, and a chain of folders far past 260 characters. Links to
# files are left out: wine shows them as the files they lead to. No name
# holds a comma, so a CSV's paths are never quoted.
windows_test_tree() {
    local tree="$1" deep level
    mkdir -p "$tree"/{linked,others,sparse,links_only,names/.hidden,"names/📁 папка"}
    head -c 1000 /dev/urandom >"$tree/linked/shared"
    ln "$tree/linked/shared" "$tree/linked/same_folder_link"
    ln "$tree/linked/shared" "$tree/others/other_folder_link"
    head -c 777 /dev/urandom >"$tree/others/own"
    truncate -s 5G "$tree/sparse/five_gib"
    ln -s ../linked "$tree/links_only/to_linked"
    ln -s .. "$tree/links_only/up"
    ln -s nowhere "$tree/links_only/dangling"
    head -c 44 /dev/urandom >"$tree/names/.hidden/.dotfile"
    head -c 17 /dev/urandom >"$tree/names/📁 папка/ζ"
    deep="$tree/deep"
    for level in $(seq 1 12); do
        deep="$deep/a_folder_name_of_thirty_chars"
        mkdir -p "$deep"
        head -c "$level" /dev/urandom >"$deep/file"
    done
}

# fresh_wine_prefix DIR: a new, empty wine prefix at DIR for this run, in
# wine's default locale, English (United States), whose ANSI code page is
# Windows-1252 (the text file tests check that); its server is stopped when
# the script ends.
fresh_wine_prefix() {
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export LANG=C.UTF-8
    unset DISPLAY LC_ALL LC_NUMERIC
    rm -rf "$WINEPREFIX"
    trap 'wineserver -k 2>/dev/null || true' EXIT
}
