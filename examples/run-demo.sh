#!/usr/bin/env bash
# Compiles the example network with a zeduzuv binary and shows the result.
#
#   examples/run-demo.sh <path-to-zeduzuv>
#
# The index and the log are written to build/demo/ at the top of the
# repository; whatever an earlier demo left there is removed first, so the
# first run always builds the index and the second finds it up to date.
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

# The program upper-cases the names it creates, so match either case.
shopt -s nullglob nocaseglob
for f in "$demo"/zeduzuv.nd[x] "$demo"/zeduzuv.lo[g]; do
  rm -f -- "$f"
done
shopt -u nocaseglob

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

echo "=== First run: no index yet, so zeduzuv compiles the newest nodelist.nnn and points.lst into build/demo"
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
  echo "=== Log file ${logs[0]#"$root"/}"
  cat -- "${logs[0]}"
fi
