#!/usr/bin/env bash
# What the build does by convention: a folder configured by hand (cmake -S . -B b) with no build
# type builds Release; the tests' configure without GoogleTest stops with one line naming it, where
# `make test` would otherwise pass without the suites; and .gitignore keeps out the build folders
# a user makes by hand. Only configures, so it takes seconds.
# Usage: cmake_defaults.sh SRC_DIR
set -euo pipefail
src=$1
# CMake builds in no folder whose path holds a backslash, a double quote, a semicolon, a square
# bracket or a bar (scripts/cmake-build): under such a TMPDIR the build folders go in /tmp.
case ${TMPDIR:-/tmp} in *[]\\\"\;[\|]*) tmp=$(TMPDIR=/tmp mktemp -d) ;; *) tmp=$(mktemp -d) ;; esac
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' HUP INT TERM  # killed (a timeout) it still removes its files
fail() { echo "FAIL: $*" >&2; exit 1; }
# The Makefile's folder of scripts works in the source folder, as make does.
cd "$src"

# 1. No build type given: Release; one given: that one. (CMake itself finds no library under a
# TMPDIR with a quote in it; scripts/cmake-build steps round that, a bare cmake gets /tmp here.)
case ${TMPDIR:-} in *[\'\"\\]*) export TMPDIR=/tmp ;; esac
cmake -S . -B "$tmp/plain" -G Ninja -DBUILD_TESTING=OFF >/dev/null || fail "the plain configure failed"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$tmp/plain/CMakeCache.txt" ||
  fail "no build type given, the cache has: $(grep '^CMAKE_BUILD_TYPE' "$tmp/plain/CMakeCache.txt")"
cmake -S . -B "$tmp/debug" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null || fail "the Debug configure failed"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Debug' "$tmp/debug/CMakeCache.txt" || fail "a Debug build type given was not kept"

# 2. The tests' configure, as make test runs it, with GoogleTest out of sight: it fails, and says
# so in one line on the error stream (and names nothing else: under a TMPDIR with a quote in it,
# CMake itself would miss every library).
options=$(make -n --no-print-directory build-test -o deps-test TEST_BUILD="$tmp/tests" | grep -o -- '-DKIT_REQUIRE_GTEST=ON' || true)
[ -n "$options" ] || fail "make build-test does not ask for GoogleTest"
rc=0
mkdir "$tmp/it's tmp"
TMPDIR="$tmp/it's tmp" bash scripts/cmake-build "$tmp/tests" 1 -DKIT_REQUIRE_GTEST=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  no_such_target >"$tmp/out" 2>"$tmp/err" || rc=$?
[ $rc -ne 0 ] || fail "the tests' configure passed without GoogleTest"
# (bash's own word on a locale that is not installed is not the configure's)
grep -v 'warning: setlocale: ' "$tmp/err" >"$tmp/said" || true
[ "$(wc -l <"$tmp/said")" -eq 1 ] && grep -q 'GoogleTest is not installed' "$tmp/said" ||
  { cat "$tmp/err" >&2; fail "without GoogleTest the configure did not say so in one line"; }

# 3. The build folders people make by hand are ignored; the sources are not.
if command -v git >/dev/null; then
  git init -q "$tmp/repo"
  cp .gitignore "$tmp/repo/"
  for ignored in build/x b/x build-debug/x build_release/x cmake-build-debug/x out/x play/hako.txt; do
    git -C "$tmp/repo" check-ignore -q "$ignored" || fail ".gitignore does not cover $ignored"
  done
  for kept in game/main.cpp tests/build/x.sh docs/build.md; do
    ! git -C "$tmp/repo" check-ignore -q "$kept" || fail ".gitignore covers $kept"
  done
else
  echo "SKIP: git is not installed, so .gitignore cannot be checked"
  exit 77
fi
echo "cmake defaults: ok"
