#!/bin/sh
# scripts/install-deps on machines simulated by a PATH of stubs: nothing is
# installed when everything is present; the missing packages are installed
# with apt-get (through sudo when not root); without apt-get the packages are
# named and the script stops.
#
#   tests/install_deps_test.sh <source-dir>
set -eu
script=$1/scripts/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

# A bin folder with the few tools the script itself uses, and stubs that
# record what they were asked: apt-get, sudo, id (the user id in $work/uid).
stubs() {
  bin=$1
  mkdir -p "$bin"
  for tool in env; do ln -s "$(command -v $tool)" "$bin/$tool"; done
  cat >"$bin/id" <<EOF
#!/bin/sh
read -r uid <"$work/uid"
echo "\$uid"
EOF
  cat >"$bin/sudo" <<EOF
#!/bin/sh
echo "sudo \$*" >>"$work/calls"
exec "\$@"
EOF
  chmod +x "$bin/id" "$bin/sudo"
}
apt_stub() {
  cat >"$1/apt-get" <<EOF
#!/bin/sh
echo "apt-get \$* FRONTEND=\${DEBIAN_FRONTEND:-}" >>"$work/calls"
EOF
  chmod +x "$1/apt-get"
}
run() {
  : >"$work/calls"
  set +e
  DEBIAN_FRONTEND= PATH=$1 ZEDUZUV_DEPS_ROOT=$work/empty-root /bin/sh "$script" $2 >"$work/out" 2>&1
  rc=$?
  set -e
}

# Everything of the test set present (this machine, after make test's own call of the script): no
# apt-get. The real PATH follows a stub apt-get that would record a call.
mkdir -p "$work/present"
apt_stub "$work/present"
echo 0 >"$work/uid"
: >"$work/calls"
PATH=$work/present:$PATH /bin/sh "$script" test >"$work/out" 2>&1 || { cat "$work/out"; fail "exit code with everything present"; }
[ ! -s "$work/calls" ] || fail "apt-get ran although everything is present: $(cat "$work/calls")"
[ ! -s "$work/out" ] || fail "output although everything is present: $(cat "$work/out")"

# A bare machine as root: one update, then every package of the sets, once each.
stubs "$work/bare"
apt_stub "$work/bare"
run "$work/bare" "test build"
[ $rc -eq 0 ] || { cat "$work/out"; fail "exit code $rc on a bare machine"; }
expected="apt-get update FRONTEND=
apt-get install -y --no-install-recommends cmake g++ make pkg-config libarchive-dev dpkg-dev debhelper libgtest-dev mandoc lintian file zip bind9-utils binkd chromium FRONTEND=noninteractive"
[ "$(cat "$work/calls")" = "$expected" ] || fail "calls on a bare machine: $(cat "$work/calls")"
grep -q "^install-deps: installing cmake g++ make pkg-config libarchive-dev" "$work/out" ||
  fail "the packages are not named: $(cat "$work/out")"

# Not root: through sudo.
echo 1000 >"$work/uid"
run "$work/bare" win32
[ $rc -eq 0 ] || { cat "$work/out"; fail "exit code $rc as a user"; }
grep -q "^sudo apt-get update" "$work/calls" || fail "no sudo for the update: $(cat "$work/calls")"
grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install .*g++-mingw-w64-x86-64-posix" "$work/calls" ||
  fail "no sudo for the install: $(cat "$work/calls")"

# No apt-get: the packages are named, nothing runs, exit code 1.
stubs "$work/other"
run "$work/other" test
[ $rc -eq 1 ] || fail "exit code $rc without apt-get"
grep -q "missing: cmake g++ make pkg-config libarchive-dev dpkg-dev debhelper libgtest-dev" "$work/out" || fail "packages not named: $(cat "$work/out")"
grep -q "no apt-get" "$work/out" || fail "no reason given: $(cat "$work/out")"
[ ! -s "$work/calls" ] || fail "something ran without apt-get: $(cat "$work/calls")"

# The package build's set: the build's, then debhelper's.
echo 0 >"$work/uid"
run "$work/bare" deb
grep -q "apt-get install -y --no-install-recommends cmake g++ make pkg-config libarchive-dev dpkg-dev debhelper FRONTEND" "$work/calls" ||
  fail "calls for the deb set: $(cat "$work/calls")"

# An unknown set is a usage error.
run "$work/bare" nonsense
[ $rc -eq 2 ] || fail "exit code $rc for an unknown set"
echo "install-deps installs only what is missing, through sudo when not root, and names it without apt-get"
