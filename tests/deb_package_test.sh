#!/bin/sh
# Builds the Debian packages with debhelper (scripts/build-deb, as make deb
# does), checks them with lintian (no error, no warning), checks what each
# holds, runs the packaged programs on the example network, then installs
# both into a throwaway root with dpkg --root (the maintainer scripts run
# outside a chroot with DPKG_ROOT set), runs the weekly job as a member of
# the group zeduzuv and purges them: nothing of the packages may be left.
# The installation needs root (dpkg, groupadd and chown in the throwaway
# root) and is skipped, saying so, without it.
#
#   tests/deb_package_test.sh <source-dir> <build-dir> <project-version>
set -eu
source=$1
build=$2
version=$3
for tool in dpkg-buildpackage dh dpkg-deb lintian; do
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

# The package build keeps its place below the build folder, so that ccache
# finds the same paths on the next run.
[ "$(cd "$source" && dpkg-parsechangelog -S Version)" = "$version" ] ||
  fail "debian/changelog is at $(cd "$source" && dpkg-parsechangelog -S Version), the project at $version"
"$source/scripts/build-deb" "$work/out" "$build/deb-test" >"$work/debs" || fail "the packages could not be built"
arch=$(dpkg --print-architecture)
deb="$work/out/zeduzuv_${version}_$arch.deb"
dev="$work/out/libzeduzuv-dev_${version}_$arch.deb"
[ -f "$deb" ] && [ -f "$dev" ] || fail "build-deb made: $(cat "$work/debs")"

# lintian: no error, no warning (overrides say why they are there).
rc=0
lintian --fail-on error,warning "$deb" "$dev" >"$work/lintian" 2>&1 || rc=$?
if [ $rc -ne 0 ] || grep -E '^(E|W): ' "$work/lintian"; then
  cat "$work/lintian"
  fail "lintian reports errors or warnings (exit code $rc)"
fi

# The control fields: a maintainer one can write to, descriptions that do not
# repeat their synopsis, the dependencies.
for package in "$deb" "$dev"; do
  case "$(dpkg-deb -f "$package" Maintainer)" in
    *@localhost* | '') fail "maintainer of $(basename "$package"): $(dpkg-deb -f "$package" Maintainer)" ;;
  esac
  synopsis=$(dpkg-deb -f "$package" Description | head -n 1)
  first=$(dpkg-deb -f "$package" Description | sed -n '2s/^ //p')
  [ -n "$first" ] && [ "$first" != "$synopsis" ] || fail "description of $(basename "$package"): $(dpkg-deb -f "$package" Description)"
done
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libarchive adduser; do
  case "$depends" in *"$needed"*) ;; *) fail "zeduzuv does not depend on $needed: $depends" ;; esac
done
[ "$(dpkg-deb -f "$dev" Section)" = libdevel ] || fail "libzeduzuv-dev is not in libdevel"

# What each package holds: compressed manual pages, the copyright (the
# licence) and changelog of each, the conffile, no development files in the
# programs' package and no programs in the library's.
dpkg-deb -x "$deb" "$work/root"
# The programs carry the C++ runtime in them and use the shared C library.
for p in zeduzuv zeduzuv-lookup zeduzuv-apply; do
  ! readelf -d "$work/root/usr/bin/$p" | grep -q -e 'libstdc++' -e 'libgcc_s' || fail "$p needs the shared C++ runtime"
done
case "$depends" in
  *libstdc++6*|*libgcc-s*) fail "zeduzuv depends on the shared C++ runtime: $depends" ;;
esac
for f in usr/bin/zeduzuv usr/bin/zeduzuv-apply usr/bin/zeduzuv-lookup \
         usr/share/man/man1/zeduzuv.1.gz usr/share/man/man1/zeduzuv-apply.1.gz \
         usr/share/man/man1/zeduzuv-lookup.1.gz usr/share/man/man5/zeduzuv.cfg.5.gz \
         usr/share/doc/zeduzuv/copyright usr/share/doc/zeduzuv/changelog.gz \
         usr/share/doc/zeduzuv/README.md.gz usr/share/doc/zeduzuv/index-format.md.gz \
         usr/share/doc/zeduzuv/zeduzuv.cfg.example etc/zeduzuv.cfg; do
  [ -f "$work/root/$f" ] || fail "$f is not in the package zeduzuv: $(dpkg-deb -c "$deb")"
done
grep -q 'Permission is hereby granted' "$work/root/usr/share/doc/zeduzuv/copyright" || fail "the copyright file holds no licence"
grep -q '^NODEINDEX /var/lib/zeduzuv/zeduzuv.ndx' "$work/root/etc/zeduzuv.cfg" ||
  fail "/etc/zeduzuv.cfg does not put the index into /var/lib/zeduzuv"
dpkg-deb -e "$deb" "$work/control"
[ "$(cat "$work/control/conffiles")" = /etc/zeduzuv.cfg ] || fail "conffiles: $(cat "$work/control/conffiles")"
[ -z "$(dpkg-deb -c "$deb" | grep -e '\.h$' -e '\.a$' -e '\.pc$')" ] || fail "development files in the package zeduzuv"
dpkg-deb -x "$dev" "$work/dev"
for f in usr/include/zeduzuv/zeduzuv.h usr/share/doc/libzeduzuv-dev/copyright usr/share/doc/libzeduzuv-dev/changelog.gz; do
  [ -f "$work/dev/$f" ] || fail "$f is not in the package libzeduzuv-dev"
done
pc=$(find "$work/dev" -name zeduzuv.pc)
[ -n "$pc" ] && [ -n "$(find "$work/dev" -name libzeduzuv.a)" ] || fail "no zeduzuv.pc or libzeduzuv.a in libzeduzuv-dev"
grep -qx 'prefix=/usr' "$pc" || fail "zeduzuv.pc in the package says $(grep prefix= "$pc")"
[ -z "$(dpkg-deb -c "$dev" | grep -e usr/bin -e ' \./etc/')" ] || fail "programs or configuration in libzeduzuv-dev"

program="$work/root/usr/bin/zeduzuv"
[ "$("$program" --version | head -n 1)" = "zeduzuv $version" ] || fail "--version of the packaged program"
[ "$("$work/root/usr/bin/zeduzuv-apply" --version | head -n 1)" = "zeduzuv-apply $version" ] ||
  fail "--version of the packaged zeduzuv-apply"

# The demo, run with the packaged programs on a copy of the example network.
mkdir -p "$work/net"
cp -Rp "$source/examples" "$work/net/examples"
bash "$work/net/examples/run-demo.sh" "$program" "$work/root/usr/bin/zeduzuv-apply" >"$work/run.out" 2>&1 ||
  { cat "$work/run.out"; fail "the packaged programs failed on the example network"; }
grep -q '^Nodelist numb: 2$' "$work/run.out" || { cat "$work/run.out"; fail "no index of two files"; }
grep -q 'NODELIST.354' "$work/run.out" || { cat "$work/run.out"; fail "the nodediff was not applied"; }

if [ "$(id -u)" -ne 0 ]; then
  echo "the packages build, pass lintian and hold working programs (installing and purging skipped: not root)"
  exit 0
fi

# A throwaway root: an empty dpkg database and a group file of its own.
target="$work/target"
mkdir -p "$target/etc" "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates" "$target/var/lib/dpkg/triggers"
: >"$target/var/lib/dpkg/status"
echo 'root:x:0:' >"$target/etc/group"
echo 'root:*::' >"$target/etc/gshadow"
(cd "$target" && find . ! -path './var/lib/dpkg/*' | sort) >"$work/before"
dpkg_root() {
  dpkg --root="$target" --log="$work/dpkg.log" --force-script-chrootless --force-depends "$@" \
    >>"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out"; fail "dpkg $*"; }
}
dpkg_root --install "$deb" "$dev"

# The data folder: root's and the group zeduzuv's, mode 2775.
gid=$(awk -F: '$1 == "zeduzuv" { print $3 }' "$target/etc/group")
[ -n "$gid" ] || fail "no group zeduzuv: $(cat "$target/etc/group")"
[ "$(stat -c '%u %g %a' "$target/var/lib/zeduzuv")" = "0 $gid 2775" ] ||
  fail "/var/lib/zeduzuv is $(stat -c '%U %G %a' "$target/var/lib/zeduzuv")"
[ -f "$target/usr/share/man/man1/zeduzuv.1.gz" ] && [ -f "$target/etc/zeduzuv.cfg" ] ||
  fail "the package's files are not installed"

# The weekly job, as the README shows it, run by a user that is in the
# group zeduzuv and nothing else (the mail system's user, added to the
# group): the index it writes in the data folder is the group's.
# The usual umask of a login or cron job, whatever the test runner has.
umask 022
chmod 755 "$work"
mkdir -m 777 "$work/spool"
cp "$source/examples/nodelist.340" "$source/examples/nodelist.347" "$source/examples/nodediff.354" "$work/spool/"
touch -d '2019-12-06 04:00:00' "$work/spool/nodelist.340"
touch -d '2019-12-13 04:00:00' "$work/spool/nodelist.347"
cfg="$work/spool/zeduzuv.cfg"
printf 'NODEINDEX %s/var/lib/zeduzuv/zeduzuv.ndx 10\nNODELIST %s/spool/nodelist 2\n' "$target" "$work" >"$cfg"
chmod -R a+rwX "$work/spool"
as_member() {
  setpriv --reuid=65534 --regid="$gid" --clear-groups "$@"
}
rc=0
as_member "$target/usr/bin/zeduzuv-apply" -q -C "$cfg" --compile "$work/spool" >"$work/job.out" 2>&1 || rc=$?
[ $rc -eq 0 ] || { cat "$work/job.out"; fail "the weekly job as a member of the group ended with $rc"; }
[ ! -s "$work/job.out" ] || fail "the quiet weekly job printed: $(cat "$work/job.out")"
[ "$(stat -c '%g' "$target/var/lib/zeduzuv/zeduzuv.ndx")" = "$gid" ] || fail "the index is not the group's"
[ "$(as_member "$target/usr/bin/zeduzuv-lookup" -C "$cfg" --exists 2:2410/7; echo $?)" = 0 ] ||
  fail "zeduzuv-lookup does not find a node in the index the job made"
# Anybody else (another user, not in the group) may not write the folder:
# the compiler's own message.
rc=0
setpriv --reuid=65533 --regid=65533 --clear-groups "$target/usr/bin/zeduzuv" "/C$cfg" /F >"$work/other.out" 2>&1 || rc=$?
[ $rc -eq 1 ] && grep -q -- '-- Permission denied\.' "$work/other.out" ||
  { cat "$work/other.out"; fail "a user outside the group wrote the index (exit code $rc)"; }

# Purge: nothing of the packages is left, the group neither.
dpkg_root --purge zeduzuv libzeduzuv-dev
rm -f "$target/etc/group-" "$target/etc/gshadow-"
(cd "$target" && find . ! -path './var/lib/dpkg/*' | sort) >"$work/after"
diff "$work/before" "$work/after" >"$work/left" || fail "left after the purge: $(cat "$work/left")"
[ "$(cat "$target/etc/group")" = 'root:x:0:' ] || fail "the group file after the purge: $(cat "$target/etc/group")"
echo "the packages build with debhelper, pass lintian, install, run the weekly job as the group's member and purge clean"
