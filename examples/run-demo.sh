#!/usr/bin/env bash
# Brings the example nodelist series up to date with zeduzuv-apply, then
# compiles the example network with zeduzuv and shows the result.
#
#   examples/run-demo.sh <path-to-zeduzuv> [<path-to-zeduzuv-apply>]
#
# zeduzuv-apply is looked for beside zeduzuv when not given. Everything is
# written below build/demo/ at the top of the repository: the example network
# is copied to build/demo/network/, where nodediff.354 turns nodelist.347 into
# nodelist.354; the index and the log go to build/demo/. The first run builds
# the index when it is missing or no longer matches the example files; the
# second finds it up to date. A later demo finds it up to date from the start,
# just as a nightly run would.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <path-to-zeduzuv> [<path-to-zeduzuv-apply>]" >&2
  exit 2
fi

absolute() {
  case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
  esac
}

bin=$(absolute "$1")
apply=$(absolute "${2:-$(dirname -- "$1")/zeduzuv-apply}")
for program in "$bin" "$apply"; do
  if [ ! -x "$program" ] || [ -d "$program" ]; then
    echo "$0: not an executable program: $program" >&2
    exit 2
  fi
done

# zeduzuv-lookup is built beside zeduzuv.
lookup="$(dirname -- "$bin")/zeduzuv-lookup"

examples=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname -- "$examples")
demo="$root/build/demo"
network="$demo/network"
mkdir -p -- "$network"

shopt -s nullglob

# A fresh copy of the example network, with the configuration's paths below
# build/demo/ made relative to the copy.
rm -f -- "$network"/nodelist.* "$network"/nodediff.*
cp -- "$examples/nodelist.340" "$examples/nodelist.347" "$examples/nodediff.354" "$examples/points.lst" "$network/"
sed -e 's|\.\./build/demo/|../|' -- "$examples/zeduzuv.cfg" >"$network/zeduzuv.cfg"

# Git does not keep file dates. Give the nodelist issues the dates they
# would have on a real system, so that the newest one is chosen; the same
# dates every time, so a second demo finds the index up to date.
touch -d '2019-12-06 04:00:00' -- "$network/nodelist.340"
touch -d '2019-12-13 04:00:00' -- "$network/nodelist.347"
touch -d '2019-12-13 05:00:00' -- "$network/points.lst"
cd -- "$network"

run() {
  local rc=0
  "$@" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo >&2
    echo "$0: $(basename -- "$1") ${*:2} ended with exit code $rc" >&2
    exit "$rc"
  fi
}

echo "=== zeduzuv-apply finds nodediff.354, whose first line is that of nodelist.347, the current"
echo "=== list; it applies the diff, checks the new list's CRC and writes nodelist.354"
run "$apply" nodelist
touch -d '2019-12-20 04:00:00' -- "$network/nodelist.354"
echo
echo "=== zeduzuv-apply --check shows each list's date, day number and CRC"
run "$apply" --check nodelist.340 nodelist.347 nodelist.354
echo
echo "=== First run: zeduzuv checks build/demo's index against the newest nodelist.nnn and points.lst"
echo "=== and compiles them when the index is missing or out of date"
run "$bin" /V /Czeduzuv.cfg
echo
echo "=== Second run: nothing has changed, so the index is up to date and nothing is compiled"
run "$bin" /V /Czeduzuv.cfg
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

look() {
  echo "\$ zeduzuv-lookup $*"
  local rc=0
  "$lookup" -C zeduzuv.cfg "$@" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$0: zeduzuv-lookup $* ended with exit code $rc" >&2
    exit "$rc"
  fi
}

echo
if [ ! -x "$lookup" ]; then
  echo "=== No zeduzuv-lookup beside $bin: the look-ups are skipped"
  exit 0
fi
echo "=== Look-ups in the new index with zeduzuv-lookup: a node, a sysop by name, and the boss of a"
echo "=== point that the pointlist does not list"
look 2:2410/7
look --name "Ann Smith"
look --boss 2:2410/7.9
