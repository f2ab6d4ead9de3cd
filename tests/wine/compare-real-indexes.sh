#!/usr/bin/env bash
# Compiles every real nodelist and pointlist under ../shared/data/real into
# one index with the Linux program and one with the Windows program (under
# Wine), and checks that the two files are the same byte for byte apart from
# the stored paths of the nodelists.
#   tests/wine/compare-real-indexes.sh LINUX_ZEDUZUV WINDOWS_ZEDUZUV_EXE
# Exits 77 (skipped) when the data is absent.
set -euo pipefail
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
root=$(cd -- "$here/../.." && pwd)
linux=$1
exe=$2
data="$root/../shared/data/real"
if [ ! -d "$data" ]; then
  echo "skipped: $data is absent"
  exit 77
fi
data=$(cd -- "$data" && pwd -P)

work=$(cd -- "$(mktemp -d)" && pwd -P)
trap 'rm -rf -- "$work"' EXIT
mkdir -p "$work/linux" "$work/win32"

# The same lines for both, the paths in each system's own form.
count=0
while IFS= read -r -d '' f; do
  rel=${f#"$data"/}
  kind=NODELIST
  case ${rel,,} in *pnt*) kind=POINTLIST ;; esac
  # A name without an extension would mean a series: such a file is
  # compiled from a copy with one.
  base=${f##*/}
  if [[ $base != *.* ]]; then
    mkdir -p "$work/copies"
    cp -- "$f" "$work/copies/$base.lst"
    f="$work/copies/$base.lst"
  fi
  echo "$kind $f 2" >>"$work/linux/ZEDUZUV.CFG"
  echo "$kind Z:${f//\//\\} 2" >>"$work/win32/ZEDUZUV.CFG"
  count=$((count + 1))
done < <(find "$data" -type f ! -name '*.md' -print0 | sort -z)
for d in linux win32; do echo "NODEINDEX REAL" >>"$work/$d/ZEDUZUV.CFG"; done

(cd "$work/linux" && TZ=UTC "$linux" /F >"$work/linux.out" 2>&1) || {
  cat "$work/linux.out"
  echo "FAIL: the Linux program did not compile the real files"
  exit 1
}
(cd "$work/win32" && TZ=UTC "$here/wine-run.sh" "$exe" /F >"$work/win32.out" 2>&1) || {
  cat "$work/win32.out"
  echo "FAIL: the Windows program did not compile the real files"
  exit 1
}
a="$work/linux/REAL.NDX"
b="$work/win32/REAL.NDX"
[ -f "$a" ] && [ -f "$b" ] || { echo "FAIL: an index is missing"; exit 1; }
if [ "$(stat -c %s "$a")" != "$(stat -c %s "$b")" ]; then
  echo "FAIL: the indexes differ in size: $(stat -c %s "$a") (Linux) and $(stat -c %s "$b") (Windows)"
  exit 1
fi

# Descriptors start at the header's size (offset 0); the count is at offset 8;
# each descriptor is 286 bytes and begins with its 256-byte path.
cbHeader=$(od -An -tu2 -j0 -N2 "$a" | tr -d ' ')
cDesc=$(od -An -tu2 -j8 -N2 "$a" | tr -d ' ')
[ "$cDesc" -eq "$count" ] || { echo "FAIL: $cDesc descriptors for $count files"; exit 1; }
outside=$({ cmp -l "$a" "$b" || true; } | awk -v h="$cbHeader" -v n="$cDesc" '
  { off = $1 - 1; k = int((off - h) / 286); inPath = off >= h && k < n && (off - h) - k * 286 < 256
    if (!inPath) { print off; bad++ } }
  END { exit (bad > 0 ? 1 : 0) }') || {
  echo "FAIL: the indexes differ outside the stored paths, at byte offsets:"
  echo "$outside" | head -20
  exit 1
}
echo "$count real files: the Linux and Windows indexes are equal apart from the stored paths ($(stat -c %s "$a") bytes)"
