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
# One run at a time per build directory. Two runs would share the prefix and
# its wineserver, and the end of one would stop the server under the other:
# that run's Windows processes then end at once, without output and with exit
# code 1 or even 0, so that a test fails, or passes without having run.
# The lock (descriptor 9) is not passed on to the wineserver and Wine's
# services, so that a process left behind does not hold it.
exec 9>"$build/test-win32.lock"
flock -n 9 ||
  fail "another run of the Windows tests (or a Wine process left by one) uses $build; wait for it, or stop it with: WINEPREFIX=$WINEPREFIX $wineserver -k"
export WINEDEBUG=-all
# The tests expect UTC as the local time, as the POSIX harness gives its runs.
export TZ=UTC
export WINEDLLOVERRIDES="mscoree,mshtml="
# Starts that wine64 ended before the program ran, each made again (see
# wine-run.sh); listed at the end of the run.
export WINE_RUN_NOTES="$build/wine-restarts.txt"
: >"$WINE_RUN_NOTES"

# A new prefix is made once (about ten seconds); wine makes it on first use.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf -- "$WINEPREFIX"
  timeout 300 "$here/wine-run.sh" wineboot --init >/dev/null 2>&1 9>&- || true
  timeout 60 "$wineserver" -w 9>&- || true
fi
[ -f "$WINEPREFIX/system.reg" ] ||
  fail "Wine cannot make its prefix at $WINEPREFIX; the Windows tests did not run"

# One wineserver for the whole run, so that each program start is cheap. A
# server still running for this prefix was left by an interrupted run (the
# lock rules out a live one): it is stopped first. Ours runs in the
# foreground of a background job, so that its end can be told; it is stopped
# however the run ends.
"$wineserver" -k >/dev/null 2>&1 9>&- || true
timeout 60 "$wineserver" -w 9>&- || true
"$wineserver" -f -p 9>&- &
server=$!
stop_wine() {
  "$wineserver" -k >/dev/null 2>&1 || true
  wait "$server" 2>/dev/null || true
}
trap stop_wine EXIT
server_alive() { kill -0 "$server" 2>/dev/null; }
# Ready once its socket exists (it works in its own directory).
for _ in $(seq 600); do
  server_alive && [ ! -S "/proc/$server/cwd/socket" ] || break
  sleep 0.1
done
server_alive || fail "the wineserver did not start (WINEPREFIX=$WINEPREFIX); the Windows tests did not run"
# Output goes to a file: Wine's background services, started by the first
# program, keep a pipe's write end open.
check="$build/wine-check.txt"
if ! timeout 120 "$here/wine-run.sh" cmd.exe /c echo wine-is-running >"$check" 2>&1 9>&- ||
   ! grep -q wine-is-running "$check"; then
  cat -- "$check" >&2
  fail "Wine cannot start a Windows program here (WINEPREFIX=$WINEPREFIX); the Windows tests did not run"
fi
server_alive || fail "the wineserver did not stay up (WINEPREFIX=$WINEPREFIX); the Windows tests did not run"

# The Linux program, for the comparison of the two indexes of the real files.
host="$root/build/release"
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_TESTS=OFF >/dev/null
cmake --build "$host" -j "$jobs" --target zeduzuv

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Debug -DZEDUZUV_BENCH=OFF -DZEDUZUV_WERROR=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh" -DZEDUZUV_HOST_PROGRAM="$host/zeduzuv" >/dev/null
cmake --build "$build" -j "$jobs"
cd -- "$build"
status=0
# A test that fails is run once more: a Windows program that a test starts
# itself (a death test's child, the compiler started by an end-to-end test)
# meets the same rare failed start of wine64 as the tests do, and gets no
# restart of its own. A test that fails twice fails the run; each test that
# needed the second run is listed at the end.
log="$build/ctest-output.txt"
ctest --output-on-failure -j "$jobs" --repeat until-pass:2 "$@" 2>&1 | tee "$log" || status=$?
# Results are only sound if every test ran under the server started above.
server_alive ||
  fail "the wineserver stopped during the run, ending the Windows programs then running: the results cannot be trusted"
if [ -s "$WINE_RUN_NOTES" ]; then
  echo "test-win32: wine64 ended $(wc -l <"$WINE_RUN_NOTES") start(s) before the program ran; each was made again:"
  cat -- "$WINE_RUN_NOTES"
fi
if [ "$status" -eq 0 ] && grep -Eq 'Test +#[0-9]+:.*\*\*\*(Failed|Exception|Timeout)' "$log"; then
  echo "test-win32: these tests failed once and passed when run again:"
  grep -E 'Test +#[0-9]+:.*\*\*\*(Failed|Exception|Timeout)' "$log" | sed 's/ \.\.\.*.*\*\*\*/: /'
fi
exit "$status"
