#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The examples for watching many servers, checked as they are shipped: the
# systemd service and timer by systemd-analyze verify (in a root of the
# test's own, which holds the built dirvek-report where the service calls
# it), the service's own command run with its output put aside and its
# metrics checked by promtool, and the alert rules by promtool check rules
# and their unit test.
#   check_examples.sh EXAMPLES_DIR DIRVEK_REPORT MANUAL_PAGE
# Exits 77 (skipped) where promtool or systemd-analyze is missing.
set -euo pipefail
examples="$1"
report="$2"
manual="$3"
for tool in promtool systemd-analyze; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$examples"
promtool check rules dirvek.rules.yml
promtool test rules dirvek.rules.test.yml

root="$work/root"
mkdir -p "$root/usr/bin" "$root/usr/lib/systemd" "$root/etc/systemd/system"
cp "$report" "$root/usr/bin/dirvek-report"
cp -a /usr/lib/systemd/system "$root/usr/lib/systemd/"
cp dirvek-report.service dirvek-report.timer "$root/etc/systemd/system/"
# The units' Documentation= is looked up with man.
mkdir -p "$work/man/man1"
cp "$manual" "$work/man/man1/"
# verify warns of what it does not know (a misspelt key) on standard error, and still succeeds.
MANPATH="$work/man" systemd-analyze verify --root="$root" dirvek-report.service dirvek-report.timer \
    2>"$work/verify.err"
if [ -s "$work/verify.err" ]; then
    cat "$work/verify.err"
    exit 1
fi

# The service's own command, as systemd would run it, writing beside the test.
command=$(sed -n 's/^ExecStart=//p' dirvek-report.service)
textfiles=/var/lib/prometheus/node-exporter
[[ "$command" == /usr/bin/dirvek-report*"--output $textfiles/"* ]] || { echo "unexpected ExecStart: $command"; exit 1; }
mkdir "$work/textfiles"
command="${command/\/usr\/bin\/dirvek-report/$report}"
command="${command/$textfiles/$work/textfiles}"
status=0
sh -c "$command" || status=$?
# 2: folders below could not be read, which a machine may well have.
[ "$status" -eq 0 ] || [ "$status" -eq 2 ] || { echo "the service's command ended $status"; exit 1; }
promtool check metrics <"$work/textfiles/dirvek.prom"
echo "the examples work as shipped"
