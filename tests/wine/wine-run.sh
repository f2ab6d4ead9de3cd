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
exec "$wine" "$@"
