#!/bin/sh
# Renders each manual page given with mandoc's linter (or groff's, when mandoc
# is missing) and fails on any warning; skips only when neither is installed.
#
#   tests/man_lint.sh page...
set -u
if [ $# -eq 0 ]; then
  echo "FAILED: no manual page given"
  exit 1
fi
if command -v mandoc >/dev/null 2>&1; then
  linter="mandoc -T lint -W warning"
elif command -v groff >/dev/null 2>&1; then
  linter="groff -mdoc -ww -z"
else
  echo "skipped: neither mandoc nor groff is installed"
  exit 77
fi
status=0
for page in "$@"; do
  if ! out=$($linter "$page" 2>&1) || [ -n "$out" ]; then
    printf '%s: warnings from %s:\n%s\n' "$page" "$linter" "$out"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# manual pages render without warnings ($linter)"
exit $status
