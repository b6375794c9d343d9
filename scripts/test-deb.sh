#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package, checks it with lintian as Debian would, installs
# it with apt-get as a user would, starts the installed program on a virtual
# X server, checks that its window opens and that every file of the package
# is where the desktop and man look for it, then removes the package again.
# A dirvek package the user had installed before is left alone: the test is
# skipped with a note, status 77.
# Needs root (or sudo) and apt. Packages build-deb/, a Release build without
# tests, unless DIRVEK_DEB_BUILD names another build folder, such as the one
# the test command has just built; the screenshot is left in that folder.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Installing ours would replace theirs, and removing it would leave them without.
if installed=$(dpkg-query -W -f='${Status} ${Version}' dirvek 2>/dev/null) \
    && [[ "$installed" == "install ok installed "* ]]; then
    echo "Package test skipped: dirvek ${installed##* } is installed here and is left as it is" \
        "(apt-get remove dirvek, then run scripts/test-deb.sh again)"
    exit 77
fi

dirvek_install_missing dpkg-dev file xvfb xauth xdotool xclip imagemagick dbus lintian man-db
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

deb_build="${DIRVEK_DEB_BUILD:-$DIRVEK_ROOT/build-deb}"
if [ ! -f "$deb_build/build.ninja" ]; then
    cmake -S "$DIRVEK_ROOT" -B "$deb_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX=/usr -DDIRVEK_BUILD_TESTS=OFF -DDIRVEK_WARNINGS_AS_ERRORS=ON
fi
cmake --build "$deb_build" -j "$(nproc)"
rm -f "$deb_build"/dirvek_*.deb
(cd "$deb_build" && cpack -G DEB)
deb=$(ls "$deb_build"/dirvek_*.deb)
echo "Package: $deb"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Errors and warnings fail; the few tags packaging/linux/dirvek.lintian-overrides
# accepts say why there. Infos are shown (see the README for those left).
# lintian warns when run as root, so it runs as nobody, on a copy it can read.
lint_dir=$(mktemp -d)
chmod 755 "$lint_dir"
install -m 644 "$deb" "$lint_dir/"
lint_user=()
[ "$(id -u)" -eq 0 ] && lint_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
# From its own folder: a checkout in a folder only its owner may enter
# (mktemp -d makes them so) is no working folder lintian can return to.
(cd "$lint_dir" && "${lint_user[@]}" env HOME="$lint_dir" TMPDIR="$lint_dir" \
    lintian --fail-on error,warning --display-info "$lint_dir/$(basename "$deb")") \
    || fail "lintian reports errors or warnings"
rm -rf "$lint_dir"

# Remove the package however the checks end, so the machine stays as it was.
cleanup() { DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq dirvek >/dev/null || true; }
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb"

app_id=org.example.Dirvek
for file in /usr/bin/dirvek /usr/bin/dirvek-report \
            /usr/libexec/dirvek/dirvek /usr/libexec/dirvek/ReadMe.txt \
            /usr/share/applications/$app_id.desktop /usr/share/metainfo/$app_id.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            /usr/share/man/man1/dirvek.1.gz /usr/share/man/man1/dirvek-report.1.gz \
            /usr/share/doc/dirvek/copyright /usr/share/doc/dirvek/changelog.Debian.gz; do
    [ -e "$file" ] || fail "$file is not installed"
done
# The README's pictures, which the metainfo shows from the home page.
for png in "$DIRVEK_ROOT"/docs/screenshots/*.png; do
    cmp -s "$png" "/usr/share/doc/dirvek/screenshots/$(basename "$png")" \
        || fail "the installed $(basename "$png") differs from docs/screenshots"
done
# The copyright file carries LICENSE's text, each line one space in, a blank line as " .".
awk -v RS= '/^License: Expat\n/' /usr/share/doc/dirvek/copyright | sed '1d;s/^ //;s/^\.$//' \
    | cmp -s - <(sed -n '/^Permission/,$p' "$DIRVEK_ROOT/LICENSE") \
    || fail "the copyright file does not carry LICENSE's text"
newest_entry=$(zcat /usr/share/doc/dirvek/changelog.Debian.gz | sed -n 1p)
[[ "$newest_entry" == "dirvek ($(dpkg-query -W -f='${Version}' dirvek)) "* ]] \
    || fail "the changelog's newest entry is not the installed version: $newest_entry"
for size in 16 32 48 64 128 256; do
    png=/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size px PNG"
done
[ "$(readlink -f /usr/bin/dirvek)" = /usr/libexec/dirvek/dirvek ] || fail "/usr/bin/dirvek does not lead to the program"
cmp -s /usr/libexec/dirvek/ReadMe.txt "$DIRVEK_ROOT/ReadMe.txt" || fail "the installed ReadMe.txt differs"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate /usr/share/applications/$app_id.desktop | grep . && fail "the desktop file has remarks"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net /usr/share/metainfo/$app_id.metainfo.xml | grep -E '^[EWI]: ' \
        && fail "the metainfo has remarks"
fi
for page in dirvek dirvek-report; do
    man -w "$page" >/dev/null 2>&1 || fail "man finds no page for $page"
done
/usr/bin/dirvek-report --version >/dev/null || fail "dirvek-report does not run"

# The installed program, started as the desktop file starts it.
shot="$deb_build/installed-dirvek.png"
readme_text="$deb_build/installed-readme.txt"
rm -f "$shot" "$readme_text"
runtime=$(mktemp -d)
chmod 700 "$runtime"
run_status=0
XDG_RUNTIME_DIR="$runtime" QT_LOGGING_RULES="qt.qpa.xkeyboard=false" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" dbus-run-session -- bash -c '
        /usr/bin/dirvek & program=$!
        for _ in $(seq 100); do
            window=$(xdotool search --onlyvisible --name "^Dirvek\$" 2>/dev/null | head -1)
            [ -n "$window" ] && break
            sleep 0.2
        done
        status=1
        if [ -n "$window" ]; then
            sleep 1
            import -window root "$1"
            # No window manager here: a click gives a window the focus.
            # The ReadMe viewer shows ReadMe.txt from beside the program,
            # which the link in bin has to lead to; its text goes to the
            # clipboard for the check below.
            xdotool mousemove --window "$window" 200 60 click 1
            sleep 0.5
            xdotool key alt+h
            sleep 0.5
            xdotool key m
            for _ in $(seq 25); do
                readme=$(xdotool search --onlyvisible --name "^ReadMe\$" 2>/dev/null | head -1)
                [ -n "$readme" ] && break
                sleep 0.2
            done
            if [ -n "$readme" ]; then
                xdotool mousemove --window "$readme" 100 100 click 1
                sleep 0.3
                xdotool key ctrl+a ctrl+c
                sleep 0.5
                xclip -o -selection clipboard > "$2"
                xdotool key Escape
                sleep 0.5
            fi
            # The Exit button'"'"'s mnemonic ends the program as a user would.
            xdotool mousemove --window "$window" 200 60 click 1
            sleep 0.5
            xdotool key alt+x
            status=0
        fi
        for _ in $(seq 50); do kill -0 $program 2>/dev/null || break; sleep 0.2; done
        kill $program 2>/dev/null && status=2
        wait $program 2>/dev/null
        exit $status' bash "$shot" "$readme_text" || run_status=$?
case $run_status in
    0) echo "The installed program opened its window: $shot" ;;
    2) fail "the installed program did not end on its Exit button" ;;
    *) fail "the installed program opened no window named Dirvek" ;;
esac
rm -rf "$runtime"
if [ "$run_status" -eq 0 ]; then
    [ "$(head -n 1 "$readme_text" 2>/dev/null | tr -d '\r')" = "$(head -n 1 "$DIRVEK_ROOT/ReadMe.txt" | tr -d '\r')" ] \
        || fail "the installed program's ReadMe viewer does not show ReadMe.txt"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of the installed package failed" >&2
    exit 1
fi
echo "The package installs, starts and removes cleanly."
