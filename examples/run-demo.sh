#!/usr/bin/env bash
# Compiles the example network with a zeduzuv binary and shows the result.
#
#   examples/run-demo.sh <path-to-zeduzuv>
#
# The index and the log are written to build/demo/ at the top of the
# repository. The first run builds the index when it is missing or no longer
# matches the example files; the second finds it up to date. A later demo
# finds it up to date from the start, just as a nightly run would.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <path-to-zeduzuv>" >&2
  exit 2
fi

bin=$1
case $bin in
  /*) ;;
  *) bin="$PWD/$bin" ;;
esac
if [ ! -x "$bin" ] || [ -d "$bin" ]; then
  echo "$0: not an executable program: $1" >&2
  exit 2
fi

examples=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname -- "$examples")
demo="$root/build/demo"
mkdir -p -- "$demo"

shopt -s nullglob

# Git does not keep file dates. Give the two nodelist issues the dates they
# would have on a real system, so that the newer one (347) is chosen; the same
# dates every time, so a second demo finds the index up to date.
touch -d '2019-12-06 04:00:00' -- "$examples/nodelist.340"
touch -d '2019-12-13 04:00:00' -- "$examples/nodelist.347"
touch -d '2019-12-13 05:00:00' -- "$examples/points.lst"
cd -- "$examples"

run() {
  local rc=0
  "$bin" "$@" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo >&2
    echo "$0: zeduzuv $* ended with exit code $rc" >&2
    exit "$rc"
  fi
}

echo "=== First run: zeduzuv checks build/demo's index against the newest nodelist.nnn and points.lst"
echo "=== and compiles them when the index is missing or out of date"
run /V /Czeduzuv.cfg
echo
echo "=== Second run: nothing has changed, so the index is up to date and nothing is compiled"
run /V /Czeduzuv.cfg
echo

shopt -s nocaseglob
logs=("$demo"/zeduzuv.lo[g])
shopt -u nocaseglob
if [ ${#logs[@]} -eq 0 ]; then
  echo "=== No log file was written to $demo"
else
  echo "=== Last lines of the log file ${logs[0]#"$root"/} (it only ever grows)"
  tail -n 16 -- "${logs[0]}"
fi
