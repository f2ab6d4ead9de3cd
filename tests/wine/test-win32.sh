#!/usr/bin/env bash
# Cross-builds the program and its tests for Windows with MinGW-w64 and runs
# the tests under Wine, with one persistent wineserver for the whole run.
#   tests/wine/test-win32.sh BUILD_DIR JOBS [CTEST_ARGS...]
# Fails loudly when a tool is missing or Wine cannot start.
set -euo pipefail
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
root=$(cd -- "$here/../.." && pwd)
build=${1:-build/win32-test}
jobs=${2:-2}
shift $(($# < 2 ? $# : 2))
case $build in /*) ;; *) build="$root/$build" ;; esac

fail() {
  echo "test-win32: $*" >&2
  exit 1
}

command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  fail "the MinGW-w64 compiler is missing (Debian package g++-mingw-w64-x86-64-posix)"
[ -f /usr/src/googletest/CMakeLists.txt ] ||
  fail "the GoogleTest sources are missing (Debian package googletest)"
wineserver=$(command -v wineserver 2>/dev/null || true)
[ -n "$wineserver" ] || { [ -x /usr/lib/wine/wineserver64 ] && wineserver=/usr/lib/wine/wineserver64; } || true
[ -n "$wineserver" ] || fail "Wine is missing (Debian package wine64)"

mkdir -p -- "$build"
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# The tests expect UTC as the local time, as the POSIX harness gives its runs.
export TZ=UTC
export WINEDLLOVERRIDES="mscoree,mshtml="

# A new prefix is made once (about ten seconds); wine makes it on first use.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf -- "$WINEPREFIX"
  timeout 300 "$here/wine-run.sh" wineboot --init >/dev/null 2>&1 || true
  timeout 60 "$wineserver" -w || true
fi
[ -f "$WINEPREFIX/system.reg" ] ||
  fail "Wine cannot make its prefix at $WINEPREFIX; the Windows tests did not run"

# One wineserver for the whole run, so that each program start is cheap; it
# is stopped however the run ends.
stop_wine() { "$wineserver" -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT
"$wineserver" -p
# Output goes to a file: Wine's background services, started by the first
# program, keep a pipe's write end open.
check="$build/wine-check.txt"
if ! timeout 120 "$here/wine-run.sh" cmd.exe /c echo wine-is-running >"$check" 2>&1 ||
   ! grep -q wine-is-running "$check"; then
  cat -- "$check" >&2
  fail "Wine cannot start a Windows program here (WINEPREFIX=$WINEPREFIX); the Windows tests did not run"
fi

# The Linux program, for the comparison of the two indexes of the real files.
host="$root/build/release"
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_TESTS=OFF >/dev/null
cmake --build "$host" -j "$jobs" --target zeduzuv

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Debug -DZEDUZUV_BENCH=OFF -DZEDUZUV_WERROR=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh" -DZEDUZUV_HOST_PROGRAM="$host/zeduzuv" >/dev/null
cmake --build "$build" -j "$jobs"
cd -- "$build"
ctest --output-on-failure -j "$jobs" "$@"
