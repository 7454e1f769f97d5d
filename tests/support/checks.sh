# Sourced by the end-to-end test scripts: a scratch folder ($work) removed at
# exit, and failures counted so that one run reports every check that failed.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Ends the script: PASS, or exit code 1 after any failure.
finish_checks() {
  [ "$failures" -eq 0 ] || exit 1
  echo "PASS"
}
