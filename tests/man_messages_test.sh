#!/bin/sh
# zeduzuv(1) documents every message the compiler prints: each message text
# of driver/, compiler/ and config/ (a format string ending in a line end)
# must appear in the rendered page, its conversions (%s, %u...) aside; and
# no message the program no longer prints is described.
#
#   tests/man_messages_test.sh <source-dir>
set -eu
source=$1
if ! command -v mandoc >/dev/null 2>&1; then
  echo "skipped: mandoc is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The page as one line of text, blanks squeezed.
mandoc -T ascii "$source/doc/zeduzuv.1" | col -b | tr -s ' \t\n' '   ' >"$work/page"

# The message texts, but the banner, the usage screen and the version text,
# which the page shows in other words.
(cd "$source" && cat driver/*.cpp compiler/*.cpp config/*.cpp) |
  grep -oE '"([^"\\]|\\.)*\\n"' | sort -u |
  grep -vE '^"( {6}/|Usage:|Copyright|Free software|\\n"|\\nKalvane|zeduzuv %s|%13\.13s)' >"$work/messages"
[ -s "$work/messages" ] || { echo "FAILED: no message found in the sources"; exit 1; }

status=0
while IFS= read -r message; do
  # The fixed pieces between the conversions, each of which the page must hold.
  printf '%s\n' "$message" | sed -e 's/^"//' -e 's/"$//' -e 's/\\n//g' -e 's/\\t//g' \
    -e 's/%[-0-9.]*l\{0,1\}[sud]/\n/g' >"$work/pieces"
  while IFS= read -r piece; do
    piece=$(printf '%s' "$piece" | tr -s ' ' | sed -e 's/^ *//' -e 's/ *$//')
    [ ${#piece} -ge 2 ] || continue
    if ! grep -qF -- "$piece" "$work/page"; then
      printf 'zeduzuv(1) lacks "%s" of the message %s\n' "$piece" "$message"
      status=1
    fi
  done <"$work/pieces"
done <"$work/messages"

# The texts of the message about an index kept from being emptied, which is
# put together from pieces; a line of the page that starts with "No" must
# not be taken for a macro.
grep -ohE '"(The configuration names no|No configured)[^"]*"' "$source/driver/empty_index_guard.cpp" |
  tr -d '"' >"$work/pieces"
[ "$(wc -l <"$work/pieces")" -eq 2 ] || { echo "FAILED: the texts of the kept index are not found"; exit 1; }
while IFS= read -r piece; do
  if ! grep -qF -- "! $piece" "$work/page"; then
    echo "zeduzuv(1) lacks \"! $piece\""
    status=1
  fi
done <"$work/pieces"

# Messages the program once printed.
for gone in '(file is 2 GiB or larger)'; do
  if grep -qF -- "$gone" "$work/page"; then
    echo "zeduzuv(1) documents \"$gone\", which no code prints"
    status=1
  fi
done
[ $status -eq 0 ] && echo "zeduzuv(1) documents all $(wc -l <"$work/messages") messages of the compiler"
exit $status
