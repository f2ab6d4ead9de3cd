#!/bin/sh
# Runs the README's getting-started commands and cron recipes, as the README
# writes them, on the example network: every code block of README.md marked
# with a "readme-test" comment, in the README's order, inside a temporary
# root that takes the place of /etc and /var, with the built programs in
# place of /usr/bin. So an example that stops working fails the build.
#
#   <!-- readme-test: file PATH -->   the block is the file PATH
#   <!-- readme-test: session -->     "$ command" lines are run (exit code 0); the
#                                     lines after one are output it must print
#                                     (numbers, dates and month names aside)
#   <!-- readme-test: crontab -->     each entry's command is run as cron would:
#                                     it must print nothing and end with 0; run
#                                     again ("the next week, nothing came") each
#                                     ends with 3, nothing new, and no file changes
#   <!-- readme-test: log PATH -->    lines the log PATH must hold (as for output)
#
#   tests/readme_recipes_test.sh <source-dir> <folder of the built programs>
set -eu
source=$1
bindir=$(cd "$2" && pwd)
if ! command -v zip >/dev/null 2>&1; then
  echo "skipped: zip is not installed (the inbound's nodediff is zipped, as the README says)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

# The marked blocks: NNN.marker holds the marker's words, NNN.text the block
# with its indent taken off.
mkdir "$work/blocks"
awk -v dir="$work/blocks" '
  /^<!-- readme-test: .* -->$/ {
    n++; file = sprintf("%s/%03d", dir, n)
    marker = $0; sub(/^<!-- readme-test: /, "", marker); sub(/ -->$/, "", marker)
    print marker > (file ".marker"); close(file ".marker")
    printf "" > (file ".text")
    inblock = 1; started = 0; next
  }
  inblock && /^    / { started = 1; print substr($0, 5) >> (file ".text"); next }
  inblock && /^$/ { if (started) print "" >> (file ".text"); next }
  inblock { close(file ".text"); inblock = 0 }
' "$source/README.md"
[ -n "$(ls "$work/blocks")" ] || fail "no marked block in README.md"

# The temporary root: the example network as the README's /var/spool/fido,
# its next nodediff zipped in the inbound.
root="$work/root"
upper_root=$(printf '%s' "$root" | tr '[:lower:]' '[:upper:]')
mkdir -p "$root/etc/fido" "$root/etc/binkd" "$root/var/spool/fido/in" "$root/var/log/fido" "$root/var/lib/bind" \
  "$root/var/www/html"
cp "$source/examples/nodelist.340" "$source/examples/nodelist.347" "$root/var/spool/fido/"
cp "$source/examples/points.lst" "$root/var/spool/fido/points24.lst"
touch -d '2019-12-06 04:00:00' "$root/var/spool/fido/nodelist.340"
touch -d '2019-12-13 04:00:00' "$root/var/spool/fido/nodelist.347"
touch -d '2019-12-13 05:00:00' "$root/var/spool/fido/points24.lst"
cp "$source/examples/nodediff.354" "$work/NODEDIFF.354"
(cd "$work" && zip -q "$root/var/spool/fido/in/NODEDIFF.Z54" NODEDIFF.354)

# The programs the recipes call besides ours (a reload, a restart) only say
# that they were called.
mkdir "$work/stubs"
for tool in rndc systemctl; do
  cat >"$work/stubs/$tool" <<STUB
#!/bin/sh
echo "$tool \$*" >>"$work/reload.calls"
STUB
  chmod +x "$work/stubs/$tool"
done
: >"$work/reload.calls"
PATH="$work/stubs:$bindir:$PATH"
export PATH

# The README's paths, put into the temporary root: /etc and /var below it
# (also after /C, and upper-cased in the programs' output), /usr/bin the
# built programs.
paths() {
  sed -e "s#\\([ =C]\\|^\\)/\\(etc\\|var\\)/#\\1$root/\\2/#g" -e "s#/usr/bin/#$bindir/#g"
}
# An expected line as an extended regular expression over the real one:
# the paths put in place, numbers, dates and month names free.
pattern() {
  sed -e "s#\\([ =C(]\\|^\\)/\\(ETC\\|VAR\\)/#\\1$upper_root/\\2/#g" | paths |
    sed -e 's/[][\.*^$+?(){}|]/\\&/g' -e 's/[0-9][0-9]*/[0-9]+/g' \
        -e 's/\b\(Jan\|Feb\|Mar\|Apr\|May\|Jun\|Jul\|Aug\|Sep\|Oct\|Nov\|Dec\)\b/[A-Z][a-z][a-z]/g'
}
# Each non-empty expected line must be a line of the real output.
expect_lines() {  # expected-file actual-file what
  tr -d '\a\r' <"$2" | sed 's/[[:space:]]*$//' >"$2.clean"
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    regex=$(printf '%s\n' "$line" | pattern)
    grep -qxE -- "$regex" "$2.clean" || fail "$3: no line like \"$line\" in:
$(cat "$2.clean")"
  done <"$1"
}
snapshot() {
  (cd "$root" && find . -type f ! -path './var/log/*' -exec ls -li --time-style=+%s.%N {} + | sort -k 10)
}

run_crontab() {  # block pass
  grep -v -e '^#' -e '^[[:space:]]*$' "$1" | while IFS= read -r entry; do
    command=$(printf '%s\n' "$entry" | sed -E 's/^([^ ]+ +){5}//')
    rc=0
    sh -c "$(printf '%s\n' "$command" | paths)" >"$work/cron.out" 2>&1 </dev/null || rc=$?
    [ ! -s "$work/cron.out" ] || fail "cron would mail (pass $2): $entry
$(cat "$work/cron.out")"
    if [ "$2" = 1 ]; then
      [ $rc -eq 0 ] || fail "exit code $rc (something new expected): $entry"
    else
      [ $rc -eq 3 ] || fail "exit code $rc the week after (3, nothing new, expected): $entry"
    fi
  done
}

count=0
for marker_file in "$work/blocks"/*.marker; do
  block=${marker_file%.marker}.text
  read -r kind argument <"$marker_file" || true
  count=$((count + 1))
  case $kind in
    file)
      target=$(printf '%s\n' "$argument" | paths)
      mkdir -p "$(dirname "$target")"
      paths <"$block" >"$target"
      ;;
    session)
      : >"$work/expected"
      command=""
      run_command() {
        [ -n "$command" ] || return 0
        rc=0
        sh -c "$(printf '%s\n' "$command" | paths)" >"$work/session.out" 2>&1 </dev/null || rc=$?
        [ $rc -eq 0 ] || fail "\$ $command ended with $rc:
$(cat "$work/session.out")"
        expect_lines "$work/expected" "$work/session.out" "\$ $command"
        : >"$work/expected"
      }
      while IFS= read -r line; do
        case $line in
          '$ '*) run_command; command=${line#\$ } ;;
          *) printf '%s\n' "$line" >>"$work/expected" ;;
        esac
      done <"$block"
      run_command
      ;;
    crontab)
      run_crontab "$block" 1
      calls=$(wc -l <"$work/reload.calls")
      snapshot >"$work/before"
      run_crontab "$block" 2
      snapshot >"$work/after"
      diff "$work/before" "$work/after" >"$work/changed" || fail "files changed the week after, when nothing came:
$(cat "$work/changed")"
      [ "$(wc -l <"$work/reload.calls")" -eq "$calls" ] || fail "a reload or restart when nothing changed: $(cat "$work/reload.calls")"
      ;;
    log)
      log=$(printf '%s\n' "$argument" | paths)
      [ -f "$log" ] || fail "no log $argument"
      expect_lines "$block" "$log" "the log $argument"
      ;;
    *) fail "unknown readme-test block: $kind $argument" ;;
  esac
done

# What the exports made: binkd node lines, a zone that loads, one restart of
# binkd and one reload of the zone.
grep -q '^node 1:104/3@fidonet driftwood.example.org' "$root/etc/binkd/nodelist.inc" ||
  fail "no node line for 1:104/3 in nodelist.inc: $(head -n 5 "$root/etc/binkd/nodelist.inc")"
[ "$(cat "$work/reload.calls")" = "systemctl restart binkd
rndc reload fidonet.example.net" ] || fail "reloads and restarts: $(cat "$work/reload.calls")"
if command -v named-checkzone >/dev/null 2>&1; then
  named-checkzone -q fidonet.example.net "$root/var/lib/bind/db.fidonet.example.net" ||
    fail "the zone does not load: $(named-checkzone fidonet.example.net "$root/var/lib/bind/db.fidonet.example.net")"
fi
echo "the README's $count marked blocks run as it says"
