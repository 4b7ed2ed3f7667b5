#!/usr/bin/env bash
# scripts/install-deps on machines made of stub commands: without apt-get it only says what the
# build needs; with every package there it asks for neither root nor sudo; without root or sudo it
# names the missing packages; through sudo or as root apt-get keeps its non-interactive front end;
# apt-get's own error is shown when it fails; on arm64 the machine's g++ stands in for the cross one.
set -euo pipefail
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
script=$src/scripts/install-deps
cross=g++-aarch64-linux-gnu cross_re='g\+\+-aarch64-linux-gnu'

# machine NAME UID ARCH INSTALLED APT SUDO: a PATH of its own with grep, env and stubs, each
# noting its call and the front end it saw. An empty ARCH means no dpkg, apt-get or dpkg-query.
# INSTALLED: all, none, or all-but-cross. APT: ok, or fail (apt's "Unable to locate").
machine() {
  local dir=$tmp/$1 name
  mkdir -p "$dir"
  ln -s "$(command -v grep)" "$dir/grep"
  ln -s "$(command -v env)" "$dir/env"
  stub() {
    name=$1; shift
    { echo '#!/bin/bash'
      echo "echo \"$name \$* [\${DEBIAN_FRONTEND:-}]\" >>\"$tmp/calls\""
      printf '%s\n' "$@"; } >"$dir/$name"
    chmod +x "$dir/$name"
  }
  stub id "echo $2"
  [ -n "$3" ] || return 0
  stub dpkg "echo $3"
  case $4 in
  all) stub dpkg-query "echo 'install ok installed'" ;;
  none) stub dpkg-query "echo 'unknown ok not-installed'" ;;
  all-but-cross) stub dpkg-query "[ \"\${!#}\" = $cross ] || echo 'install ok installed'" ;;
  esac
  case $5 in
  ok) stub apt-get "exit 0" ;;
  fail) stub apt-get '[ "$1" = update ] && exit 0' 'echo "E: Unable to locate package ${@: -1}" >&2' 'exit 100' ;;
  esac
  # Like the real one, sudo hands on none of the caller's environment.
  [ "$6" = yes ] && stub sudo 'exec env -i PATH="$PATH" "$@"'
  return 0
}

# Each case: its machine, the exit code expected, and checks separated by ';': out:RE (the output
# matches), quiet (it says nothing), call:RE (a call matches), no-call:RE (no call does).
#   name           uid  arch   installed     apt  sudo rc checks
cases="
other          |1000|     |             |    |   |0  |out:SDL2;out:GoogleTest;out:libmpg123;short
complete       |1000|amd64|all          |fail|   |0  |quiet;no-call:^apt-get
bare           |1000|amd64|none         |fail|   |0  |out:libsdl2-dev;out:libmpg123-dev;out:x11-utils;no-call:^apt-get
sudoer         |1000|amd64|none         |ok  |yes|0  |call:^sudo env DEBIAN_FRONTEND=noninteractive apt-get update;call:^apt-get install .*libsdl2-dev;frontend
root           |0   |amd64|none         |ok  |   |0  |no-call:^sudo;call:^apt-get install .*libmpg123-dev .*$cross_re;frontend
apt fails      |0   |amd64|none         |fail|   |100|out:E: Unable to locate package;out:apt-get install failed
sudo, apt fails|1000|amd64|none         |fail|yes|100|out:E: Unable to locate package
arm64 bare     |0   |arm64|none         |ok  |   |0  |call:^apt-get install .*libsdl2-dev;no-call:$cross_re
arm64 complete |1000|arm64|all-but-cross|fail|   |0  |quiet;no-call:^apt-get
amd64 no cross |0   |amd64|all-but-cross|ok  |   |0  |call:^apt-get install -y -qq --no-install-recommends $cross_re \\[
"
trim() { local v=${1#"${1%%[! ]*}"}; printf '%s' "${v%"${v##*[! ]}"}"; }
ran=0
while IFS='|' read -r name uid arch installed apt sudo rc checks; do
  name=$(trim "$name")
  [ -n "$name" ] || continue
  dir=${name//[ ,]/_}
  machine "$dir" "$(trim "$uid")" "$(trim "$arch")" "$(trim "$installed")" "$(trim "$apt")" "$(trim "$sudo")"
  : >"$tmp/calls"
  got=0
  env -u DEBIAN_FRONTEND PATH="$tmp/$dir" /bin/bash "$script" >"$tmp/out" 2>&1 || got=$?
  [ "$got" = "$(trim "$rc")" ] || fail "$name: exit $got, not $(trim "$rc"): $(cat "$tmp/out")"
  IFS=';' read -ra list <<<"$checks"
  for check in "${list[@]}"; do
    check=$(trim "$check")
    case $check in
    out:*) grep -qE -- "${check#out:}" "$tmp/out" || fail "$name: the output lacks '${check#out:}': $(cat "$tmp/out")" ;;
    short) [ "$(wc -l <"$tmp/out")" -le 4 ] || fail "$name: the message runs to $(wc -l <"$tmp/out") lines" ;;
    quiet) [ ! -s "$tmp/out" ] || fail "$name: it said: $(cat "$tmp/out")" ;;
    call:*) grep -qE -- "${check#call:}" "$tmp/calls" || fail "$name: no call like '${check#call:}': $(cat "$tmp/calls")" ;;
    no-call:*) ! grep -qE -- "${check#no-call:}" "$tmp/calls" || fail "$name: a call like '${check#no-call:}': $(cat "$tmp/calls")" ;;
    frontend) ! grep '^apt-get ' "$tmp/calls" | grep -qv '\[noninteractive\]$' ||
                fail "$name: apt-get ran without the non-interactive front end: $(cat "$tmp/calls")" ;;
    *) fail "$name: unknown check '$check'" ;;
    esac
  done
  ran=$((ran + 1))
done <<<"$cases"
[ $ran -gt 0 ] || fail "no case ran"
echo "install-deps: ok"
