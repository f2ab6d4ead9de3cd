#!/usr/bin/env bash
# Runs a Windows program under Wine (64-bit): the emulator through which CMake
# and ctest start the cross-built tests.
#   tests/wine/wine-run.sh PROGRAM.exe [ARGS...]
# WINEPREFIX chooses the Wine prefix (test-win32.sh sets one inside build/).
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine64 2>/dev/null || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; } || true
if [ -z "$wine" ]; then
  echo "wine-run.sh: wine64 is not installed (Debian package wine64)" >&2
  exit 127
fi

# Under load, Debian's wine64 now and then ends a start at once: exit code 1
# within milliseconds, nothing written, the Windows program never run (a
# program that reaches its main writes something before it can end with an
# error, as a test program always does). Such a start is made once more, and
# noted in the file WINE_RUN_NOTES names when it is set; a program that fails
# again fails. The output is kept in files, not pipes, so that Wine's
# background services, started by the first program, hold nothing open.
held=$(mktemp -d)
trap 'rm -rf -- "$held"' EXIT
for attempt in 1 2; do
  rc=0
  "$wine" "$@" >"$held/out" 2>"$held/err" || rc=$?
  if [ "$rc" -ne 1 ] || [ -s "$held/out" ] || [ -s "$held/err" ] || [ "$attempt" -eq 2 ]; then
    break
  fi
  [ -z "${WINE_RUN_NOTES:-}" ] ||
    echo "$(date -u +%H:%M:%S) wine64 ended a start at once (exit code 1, no output), started again: $*" \
      >>"$WINE_RUN_NOTES"
done
cat -- "$held/out"
cat -- "$held/err" >&2
exit "$rc"
