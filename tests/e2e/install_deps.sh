#!/usr/bin/env bash
# scripts/install-deps on machines made of stub commands: playing installs no test package and
# testing adds them; a test package the archive lacks is left out with the checks it costs, while a
# build package it lacks fails with apt-get's own error; without apt-get it only says what is
# needed; with every package there it asks for neither root nor sudo; without root or sudo it names
# the missing packages; through sudo or as root apt-get keeps its non-interactive front end; on
# arm64 the machine's g++ stands in for the cross one.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
set -eo pipefail
src=$SOURCE_DIR tmp=$WORK
script=$src/scripts/install-deps
cross=g++-aarch64-linux-gnu cross_re='g\+\+-aarch64-linux-gnu'
test_pkgs="googletest libgtest-dev libbenchmark-dev clang xvfb xauth x11-utils time git $cross"
test_re="(googletest|libgtest-dev|libbenchmark-dev|clang|xvfb|xauth|x11-utils|time|git|$cross_re)"

# machine NAME UID ARCH INSTALLED LACKS SUDO: a PATH of its own with grep, awk, env and stubs, each
# noting its call and the front end it saw. An empty ARCH means no dpkg, apt-get or dpkg-query.
# INSTALLED: all, none, play (all but the test packages) or all-but-cross. LACKS: the packages
# the archive has not got: apt-cache shows them no candidate and apt-get install fails on them.
machine() {
  local dir=$tmp/$1 name absent
  mkdir -p "$dir"
  ln -s "$(command -v grep)" "$dir/grep"
  ln -s "$(command -v awk)" "$dir/awk"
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
  all) absent= ;;
  none) absent='*' ;;
  play) absent=$test_pkgs ;;
  all-but-cross) absent=$cross ;;
  esac
  # Like the real one: one line per package it knows, none for the others.
  stub dpkg-query "absent=' $absent '" 'for p; do
      case $p in -*) continue ;; esac
      case $absent in " * ") ;; *" $p "*) ;; *) echo "install ok installed $p" ;; esac
    done'
  # It speaks the user's language, as the real one does.
  stub apt-cache "lacks=' $5 '" '[ "$1" = policy ] || exit 1; shift
    for p; do
      case $lacks in *" $p "*) continue ;; esac
      case ${LC_ALL:-${LC_MESSAGES:-${LANG:-}}} in
      de*) printf "%s:\n  Installiert:           (keine)\n  Installationskandidat: 1.0\n" "$p" ;;
      *) printf "%s:\n  Installed: (none)\n  Candidate: 1.0\n" "$p" ;;
      esac
    done'
  stub apt-get "lacks=' $5 '" '[ "$1" = install ] || exit 0
    for p; do
      case $lacks in *" $p "*) echo "E: Unable to locate package $p" >&2; exit 100 ;; esac
    done'
  # Like the real one, sudo hands on none of the caller's environment.
  [ "$6" = yes ] && stub sudo 'exec env -i PATH="$PATH" "$@"'
  return 0
}

# Each case: its machine, install-deps' argument, the exit code expected, and checks separated by
# ';': out:RE and no-out:RE (the output does or does not match), quiet (it says nothing), short (at
# most four lines), call:RE and no-call:RE (a call does, or none does, match), frontend.
#   name              uid  arch   installed     lacks                 sudo mode rc checks
cases="
other, play       |1000|     |             |                      |   |play|0  |out:SDL2;out:libmpg123;no-out:GoogleTest;short
other, test       |1000|     |             |                      |   |test|0  |out:SDL2;out:GoogleTest;out:arm64;short
complete          |1000|amd64|all          |libsdl2-dev           |   |test|0  |quiet;no-call:^apt
played            |1000|amd64|play         |libsdl2-dev           |   |play|0  |quiet;no-call:^apt
bare              |1000|amd64|none         |                      |   |play|0  |out:libsdl2-dev;out:libmpg123-dev;no-out:$test_re;no-call:^apt
bare, test        |1000|amd64|none         |                      |   |test|0  |out:libsdl2-dev;out:x11-utils;out:$cross_re;no-call:^apt
sudoer            |1000|amd64|none         |                      |yes|play|0  |call:^sudo env DEBIAN_FRONTEND=noninteractive apt-get update;call:^apt-get install .*libsdl2-dev;no-call:^apt-get install.* $test_re( |$);frontend
root              |0   |amd64|none         |                      |   |play|0  |no-call:^sudo;call:^apt-get install .*libmpg123-dev;no-call:^apt-get install.* $test_re( |$);frontend
root, test        |0   |amd64|none         |                      |   |test|0  |no-call:^sudo;call:^apt-get install .*libmpg123-dev .*googletest .*$cross_re;frontend
played, test      |0   |amd64|play         |                      |   |test|0  |call:^apt-get install -y -qq --no-install-recommends googletest .*$cross_re \\[;no-call:install.*libsdl2-dev
no cross          |0   |amd64|none         |$cross                |   |test|0  |out:^install-deps: the archive has no $cross_re, so this cannot run: the arm64 build check;call:^apt-get install .*libsdl2-dev .*googletest .*x11-utils;no-call:^apt-get install.*$cross_re
no cross, clang   |0   |amd64|play         |clang $cross          |   |test|0  |out:has no clang, so this cannot run: make fuzz;out:has no $cross_re;call:^apt-get install .*libbenchmark-dev xvfb;no-call:^apt-get install.*(clang|$cross_re)
only cross lacking|0   |amd64|all-but-cross|$cross                |yes|test|0  |out:has no $cross_re;no-call:^apt-get install
no SDL            |0   |amd64|none         |libsdl2-dev           |   |play|100|out:E: Unable to locate package libsdl2-dev;out:apt-get install failed
no SDL, sudo      |1000|amd64|none         |libsdl2-dev           |yes|play|100|out:E: Unable to locate package libsdl2-dev
no SDL nor cross  |0   |amd64|none         |libsdl2-dev $cross    |   |test|100|out:has no $cross_re;out:E: Unable to locate package libsdl2-dev
arm64 bare        |0   |arm64|none         |$cross                |   |test|0  |call:^apt-get install .*libsdl2-dev .*x11-utils;no-call:$cross_re;no-out:$cross_re
arm64 complete    |1000|arm64|all-but-cross|libsdl2-dev           |   |test|0  |quiet;no-call:^apt
amd64 no cross    |0   |amd64|all-but-cross|                      |   |test|0  |call:^apt-get install -y -qq --no-install-recommends $cross_re \\[
"
trim() { local v=${1#"${1%%[! ]*}"}; printf '%s' "${v%"${v##*[! ]}"}"; }
ran=0
# Every case on a German desktop: apt's words there are German, and install-deps must read them in
# the C locale (the stub's English) to tell what is installed and what the archive has.
for lang in de_DE.UTF-8; do
while IFS='|' read -r name uid arch installed lacks sudo mode rc checks; do
  name=$(trim "$name")
  [ -n "$name" ] || continue
  dir=${name//[ ,]/_}
  rm -rf "${tmp:?}/$dir"
  machine "$dir" "$(trim "$uid")" "$(trim "$arch")" "$(trim "$installed")" "$(trim "$lacks")" "$(trim "$sudo")"
  : >"$tmp/calls"
  got=0
  name="$name ($lang)"
  env -u DEBIAN_FRONTEND -u LANGUAGE PATH="$tmp/$dir" LANG=$lang LC_ALL=$lang /bin/bash "$script" "$(trim "$mode")" >"$tmp/said" 2>&1 || got=$?
  # A machine here may lack the German locale itself, which bash then mentions.
  grep -v 'warning: setlocale: ' "$tmp/said" >"$tmp/out" || true
  [ "$got" = "$(trim "$rc")" ] || fail "$name: exit $got, not $(trim "$rc"): $(cat "$tmp/out")"
  IFS=';' read -ra list <<<"$checks"
  for check in "${list[@]}"; do
    check=$(trim "$check")
    case $check in
    out:*) grep -qE -- "${check#out:}" "$tmp/out" || fail "$name: the output lacks '${check#out:}': $(cat "$tmp/out")" ;;
    no-out:*) ! grep -qE -- "${check#no-out:}" "$tmp/out" || fail "$name: the output has '${check#no-out:}': $(cat "$tmp/out")" ;;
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
done
[ $ran -gt 0 ] || fail "no case ran"
echo "install-deps: ok"
