#!/usr/bin/env bash
# The built program's command line as a shell sees it, with no display at all: --help and
# --version on stdout with exit 0, a bad command line in two lines on stderr with exit 2.
#   command_line_test.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
fail() { echo "command line: $*" >&2; exit 1; }
run() { env -u DISPLAY -u ZARVIX_DRIVER "$program" "$@" >"$out" 2>"$err"; }
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run --help; [ $? -eq 0 ] || fail "--help exits $?"
head -n 1 "$out" | grep -qx 'Usage: zarvix \[OPTION\]... \[IMAGE\]' || fail "--help: $(head -n 1 "$out")"
[ -s "$err" ] && fail "--help writes to stderr: $(cat "$err")"
run -V; [ $? -eq 0 ] || fail "-V exits $?"
[ "$(head -n 1 "$out")" = "zarvix $version" ] || fail "-V prints $(head -n 1 "$out")"
for bad in --frobnicate -q --drive-b; do
  run "$bad"; status=$?
  [ $status -eq 2 ] || fail "$bad exits $status"
  [ "$(wc -l <"$err")" -eq 2 ] || fail "$bad writes $(wc -l <"$err") lines to stderr"
  sed -n 2p "$err" | grep -qx "Try 'zarvix --help' for more information." || fail "$bad: $(cat "$err")"
  [ -s "$out" ] && fail "$bad writes to stdout"
done
echo "command line: complete"
