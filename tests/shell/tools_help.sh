#!/usr/bin/env bash
# Every tool answers --help and -h with its usage on standard output and exit
# code 0, and still refuses an unknown option with the usage and a non-zero code.
# Usage: tools_help.sh qrb42m-capture xmrender paint compose   (paths)
set -uo pipefail
source "$(dirname "$0")/../support/checks.sh"
out="$work/out"
err="$work/err"

for tool in "$@"; do
  name="$(basename "$tool")"
  for flag in --help -h; do
    timeout 20 "$tool" "$flag" >"$out" 2>"$err"
    code=$?
    [ "$code" -eq 0 ] || fail "$name $flag exited $code: $(cat "$err")"
    grep -q "^usage: $name" "$out" || fail "$name $flag printed no usage on stdout: $(cat "$out")"
    [ ! -s "$err" ] || fail "$name $flag wrote to stderr: $(cat "$err")"
  done
  timeout 20 "$tool" --no-such-option >"$out" 2>"$err"
  code=$?
  [ "$code" -ne 0 ] || fail "$name --no-such-option exited 0"
  grep -q "usage: $name" "$err" || fail "$name --no-such-option printed no usage on stderr: $(cat "$err")"
done
finish_checks
