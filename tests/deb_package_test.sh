#!/bin/sh
# Builds the Debian packages of a configured and built tree with CPack
# (zeduzuv and libzeduzuv-dev), extracts them with dpkg-deb -x, runs the
# packaged programs on the example network and checks what each holds.
#
#   tests/deb_package_test.sh <build-dir> <examples-dir>
set -eu
build=$1
examples=$2
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack could not build the package"
fi
deb="$work/out/zeduzuv_0.43_$(dpkg --print-architecture).deb"
dev="$work/out/libzeduzuv-dev_0.43_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"
[ -f "$dev" ] || fail "no $(basename "$dev"); cpack made: $(ls "$work/out")"

# The control fields, the dependencies computed from the program's libraries.
for field in Package Version Architecture Maintainer Section Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "empty control field $field"
done
case "$(dpkg-deb -f "$deb" Depends)" in
  *libc6*) ;;
  *) fail "Depends does not name libc6: $(dpkg-deb -f "$deb" Depends)" ;;
esac
# zeduzuv-apply loads libarchive when it meets an archive: the package must still depend on it.
case "$(dpkg-deb -f "$deb" Depends)" in
  *libarchive*) ;;
  *) fail "Depends does not name libarchive: $(dpkg-deb -f "$deb" Depends)" ;;
esac

[ "$(dpkg-deb -f "$dev" Section)" = libdevel ] || fail "libzeduzuv-dev is not in libdevel"

dpkg-deb -x "$deb" "$work/root"
# The programs carry the C++ runtime in them and use the shared C library (a
# sanitizer build brings runtimes of its own and links them shared).
if ! readelf -d "$work/root/usr/bin/zeduzuv" | grep -q 'libasan'; then
  for p in zeduzuv zeduzuv-lookup zeduzuv-apply; do
    ! readelf -d "$work/root/usr/bin/$p" | grep -q -e 'libstdc++' -e 'libgcc_s' ||
      fail "$p needs the shared C++ runtime"
  done
  case "$(dpkg-deb -f "$deb" Depends)" in
    *libstdc++*|*libgcc-s*) fail "Depends names the C++ runtime: $(dpkg-deb -f "$deb" Depends)" ;;
  esac
fi
for f in usr/bin/zeduzuv usr/share/man/man1/zeduzuv.1 usr/share/man/man5/zeduzuv.cfg.5 \
         usr/bin/zeduzuv-apply usr/share/man/man1/zeduzuv-apply.1 \
         usr/bin/zeduzuv-lookup usr/share/man/man1/zeduzuv-lookup.1 \
         usr/share/doc/zeduzuv/index-format.md \
         usr/share/doc/zeduzuv/README.md usr/share/doc/zeduzuv/LICENSE \
         usr/share/doc/zeduzuv/zeduzuv.cfg.example etc/zeduzuv.cfg; do
  [ -f "$work/root/$f" ] || fail "$f is not in the package zeduzuv"
done
[ -d "$work/root/var/lib/zeduzuv" ] || fail "the package does not make /var/lib/zeduzuv"
grep -q '^NODEINDEX /var/lib/zeduzuv/zeduzuv.ndx' "$work/root/etc/zeduzuv.cfg" ||
  fail "/etc/zeduzuv.cfg does not put the index into /var/lib/zeduzuv"
dpkg-deb -e "$deb" "$work/control"
grep -qx /etc/zeduzuv.cfg "$work/control/conffiles" || fail "/etc/zeduzuv.cfg is not a conffile"
[ -z "$(dpkg-deb -c "$deb" | grep -e '\.h$' -e '\.a$' -e '\.pc$')" ] || fail "development files in the package zeduzuv"

# The development package: the header, the archive and a zeduzuv.pc that names /usr.
dpkg-deb -x "$dev" "$work/dev"
for f in usr/include/zeduzuv/zeduzuv.h; do
  [ -f "$work/dev/$f" ] || fail "$f is not in the package libzeduzuv-dev"
done
pc=$(find "$work/dev" -name zeduzuv.pc)
[ -n "$pc" ] && [ -n "$(find "$work/dev" -name libzeduzuv.a)" ] || fail "no zeduzuv.pc or libzeduzuv.a in libzeduzuv-dev"
grep -qx 'prefix=/usr' "$pc" || fail "zeduzuv.pc in the package says $(grep prefix= "$pc")"
[ -z "$(dpkg-deb -c "$dev" | grep -e usr/bin -e etc/)" ] || fail "programs or configuration in libzeduzuv-dev"
program="$work/root/usr/bin/zeduzuv"
[ -x "$program" ] || fail "the packaged program is not executable"
[ "$("$program" --version | head -n 1)" = "zeduzuv 0.43" ] || fail "--version of the packaged program"
[ "$("$work/root/usr/bin/zeduzuv-apply" --version | head -n 1)" = "zeduzuv-apply 0.43" ] ||
  fail "--version of the packaged zeduzuv-apply"

# The demo, run with the packaged programs on a copy of the example network:
# zeduzuv-apply brings the series up to date, zeduzuv compiles it.
mkdir -p "$work/net"
cp -Rp "$examples" "$work/net/examples"
bash "$work/net/examples/run-demo.sh" "$program" "$work/root/usr/bin/zeduzuv-apply" >"$work/run.out" 2>&1 ||
  { cat "$work/run.out"; fail "the packaged programs failed on the example network"; }
grep -q '^Nodelist numb: 2$' "$work/run.out" || { cat "$work/run.out"; fail "no index of two files"; }
grep -q 'NODELIST.354' "$work/run.out" || { cat "$work/run.out"; fail "the nodediff was not applied"; }
[ -s "$work/net/build/demo/zeduzuv.ndx" ] || fail "no index written"
echo "the package installs a working program with its manual pages and documents"
