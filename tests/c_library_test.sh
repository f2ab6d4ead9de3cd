#!/bin/sh
# The C library as a C programmer meets it: installed under a prefix of one's
# own, examples/lookup_example.c builds with nothing but the pkg-config line
# and finds a system; a program that defines the common words the library's
# insides use links against it; the archive exports the zdz_ functions only
# and holds nothing but the reader.
#
#   tests/c_library_test.sh <build-dir> <source-dir> <c-compiler> <c++-compiler> [extra link flags]
set -eu
build=$1
source=$2
cc=$3
cxx=$4
extra=${5:-}
if ! command -v pkg-config >/dev/null 2>&1; then
  echo "skipped: pkg-config is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

# make install PREFIX=... is cmake --install with that prefix.
cmake --install "$build" --prefix "$work/opt" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
pc=$(find "$work/opt" -name zeduzuv.pc)
[ -n "$pc" ] || fail "no zeduzuv.pc installed"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc")
[ "$(pkg-config --variable=prefix zeduzuv)" = "$work/opt" ] ||
  fail "zeduzuv.pc names the prefix $(pkg-config --variable=prefix zeduzuv), not $work/opt"

# The example, built with the pkg-config line alone (the sanitizer build adds
# its runtime), run on the example nodelist.
# shellcheck disable=SC2046,SC2086 # the flags are words
"$cc" -o "$work/look" "$source/examples/lookup_example.c" $(pkg-config --cflags --libs zeduzuv) $extra \
  >"$work/cc.log" 2>&1 || { cat "$work/cc.log"; fail "the example does not build with the pkg-config line"; }
mkdir "$work/net"
cp "$source/examples/nodelist.347" "$work/net/NODELIST.347"
printf 'NODEINDEX OUT.NDX\nNODELIST NODELIST.347 2\n' >"$work/net/ZEDUZUV.CFG"
(cd "$work/net" && "$work/opt/bin/zeduzuv" /F >/dev/null 2>&1) || fail "the installed zeduzuv did not compile the example"
out=$("$work/look" "$work/net/OUT.NDX" 2:2410/7) || fail "the example found nothing: $out"
case $out in
  "2:2410/7.0 Kanalhaus BBS, Brackwater, Bernd Osterkamp") ;;
  *) fail "the example printed: $out" ;;
esac

# Only the zdz_ functions are global in the archive.
archive=$(find "$work/opt" -name libzeduzuv.a)
others=$(nm -g --defined-only "$archive" | awk 'NF == 3 && $3 !~ /^zdz_/ { print $3 }')
[ -z "$others" ] || fail "libzeduzuv.a exports internal names: $(echo "$others" | head -n 20)"

# The archive is the reader: no signal handler, child process or loading of a
# shared library, neither their code nor a call into the system for them.
calls=$(nm -u "$archive" | awk '{ print $NF }' |
  grep -E '^(sigaction|signal|sigprocmask|raise|fork|vfork|execve?|execvp|posix_spawnp?|waitpid|wait4|dlopen|dlsym|dlclose|dlerror)(@.*)?$' || true)
[ -z "$calls" ] || fail "libzeduzuv.a calls what the reader needs not: $calls"
parts=$(nm "$archive" | grep -E 'ReplaceFileSafely|SafeReplace|RunChildProcess|LoadSharedLibrary|SharedLibraryFunction|FatalExit' || true)
[ -z "$parts" ] || fail "libzeduzuv.a holds what is not the reader: $(echo "$parts" | head -n 10)"

# A program with the common words of the library's insides as its own names.
cat >"$work/words.c" <<'EOF'
#include <stdio.h>
#include <zeduzuv/zeduzuv.h>
int Index = 1, Log = 2, Mode = 3, Ticks = 4, HashTab = 5, CharClass = 6, UpperMap = 7;
int Config = 8, Options = 9, Header = 10, Buffer = 11, Node = 12, List = 13;
int Run(void) { return 14; }
int Parse(void) { return 15; }
int Open(void) { return 16; }
int Close(void) { return 17; }
int Error(void) { return 18; }
int Find(void) { return 19; }
int Sort(void) { return 20; }
int Read(void) { return 21; }
int Write(void) { return 22; }
int Fail(void) { return 23; }
int main(int argc, char **argv) {
  zdz_index *idx = NULL;
  int rc = zdz_open(argc > 1 ? argv[1] : "", 0, &idx);
  printf("%d %s\n", rc, zdz_error(idx));
  zdz_close(idx);
  return Index + Log + Mode + Ticks + HashTab + CharClass + UpperMap + Config + Options + Header + Buffer +
                 Node + List + Run() + Parse() + Open() + Close() + Error() + Find() + Sort() + Read() +
                 Write() + Fail() == 276 && rc == ZDZ_OK ? 0 : 1;
}
EOF
# shellcheck disable=SC2046,SC2086
"$cc" -o "$work/words" "$work/words.c" $(pkg-config --cflags --libs zeduzuv) $extra >"$work/words.log" 2>&1 ||
  { cat "$work/words.log"; fail "a program with the library's common words does not link"; }
"$work/words" "$work/net/OUT.NDX" >"$work/words.out" 2>&1 || { cat "$work/words.out"; fail "the words program"; }
# A C++ program with template instances and inline statics of the C++
# library that the archive uses too.
cat >"$work/same.cpp" <<'EOF'
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>
#include <zeduzuv/zeduzuv.h>
int main(int argc, char **argv) {
  std::vector<unsigned> numbers{1, 22, 333};
  std::string text;
  for (unsigned n : numbers) text += std::to_string(n) + ",";
  char digits[16];
  *std::to_chars(digits, digits + sizeof digits - 1, 4444u).ptr = '\0';
  zdz_index *idx = nullptr;
  const int rc = zdz_open(argc > 1 ? argv[1] : "", 0, &idx);
  std::printf("%s%s %d\n", text.c_str(), digits, rc);
  zdz_close(idx);
  return rc == ZDZ_OK && text == "1,22,333," ? 0 : 1;
}
EOF
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++17 -o "$work/same" "$work/same.cpp" $(pkg-config --cflags --libs zeduzuv) $extra >"$work/same.log" 2>&1 ||
  { cat "$work/same.log"; fail "a C++ program that uses the C++ library's templates does not link"; }
"$work/same" "$work/net/OUT.NDX" >"$work/same.out" 2>&1 || { cat "$work/same.out"; fail "the C++ program"; }
echo "the installed library builds the example through pkg-config, and exports only zdz_ names"
