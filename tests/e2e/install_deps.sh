#!/usr/bin/env bash
# scripts/install-deps on machines it cannot or need not install on: without apt-get it only says
# what the build needs; with every package there it asks for neither root nor sudo; without root
# or sudo it names the missing packages. It ends with 0 in each, so CMake's checks speak next.
set -euo pipefail
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
script=$src/scripts/install-deps

# A PATH of its own: grep and the stubs named, nothing else. Each stub notes its call.
machine() {
  local dir=$tmp/$1; shift
  mkdir -p "$dir"
  ln -s "$(command -v grep)" "$dir/grep"
  for stub in "$@"; do
    local name=${stub%%=*} out=${stub#*=}
    printf '#!/bin/bash\necho "%s $*" >>"%s/calls"\n%s\n' "$name" "$tmp" "$out" >"$dir/$name"
    chmod +x "$dir/$name"
  done
}
run() {
  rm -f "$tmp/calls"
  PATH=$tmp/$1 /bin/bash "$script" >"$tmp/out" 2>&1 || fail "$1: exit $?: $(cat "$tmp/out")"
}
calls() { grep -c "^$1 " "$tmp/calls" 2>/dev/null || true; }

# 1. Another distribution: no apt-get, no dpkg.
machine other "id=echo 1000"
run other
grep -q 'SDL2' "$tmp/out" || fail "no apt-get: the message does not name SDL2: $(cat "$tmp/out")"
grep -q 'GoogleTest' "$tmp/out" || fail "no apt-get: the message does not name GoogleTest"
[ "$(wc -l <"$tmp/out")" -le 4 ] || fail "no apt-get: the message runs to $(wc -l <"$tmp/out") lines"

# 2. Debian with everything installed, as a user without root or sudo: nothing asked.
machine complete "id=echo 1000" "dpkg-query=echo 'install ok installed'" "apt-get=exit 1"
run complete
[ ! -s "$tmp/out" ] || fail "everything installed, yet it said: $(cat "$tmp/out")"
[ "$(calls apt-get)" = 0 ] || fail "everything installed, yet apt-get ran"

# 3. Debian with packages missing, as a user without root or sudo: it names them, runs nothing.
machine bare "id=echo 1000" "dpkg-query=echo 'unknown ok not-installed'" "apt-get=exit 1"
run bare
grep -q 'libsdl2-dev' "$tmp/out" || fail "missing packages not named: $(cat "$tmp/out")"
[ "$(calls apt-get)" = 0 ] || fail "apt-get ran without root or sudo"

# 4. The same with sudo: it installs through sudo.
machine sudoer "id=echo 1000" "dpkg-query=echo 'unknown ok not-installed'" "apt-get=exit 0" \
  'sudo="$@"'
run sudoer
[ "$(calls sudo)" = 2 ] || fail "sudo: $(cat "$tmp/calls")"
grep -q '^apt-get install .*libsdl2-dev' "$tmp/calls" || fail "apt-get install not run: $(cat "$tmp/calls")"
echo "install-deps: ok"
