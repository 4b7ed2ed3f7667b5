#!/bin/bash
# The Makefile's front door in a checkout whose path has spaces, quotes and Japanese letters in it:
# a plain make builds and names the commands, and run again builds nothing (Ninja splits the paths
# of a dependency file at a quote); make run and make story build and play there; an end-to-end
# script runs from it with a TMPDIR as awkward and leaves it empty; a play folder the user may not
# write stops make run with one line naming it, its owner and the mend. Under a path with a
# backslash, which CMake cannot build in, make says so in one line, and CMake's own errors (no
# Ninja) reach the player. As root it all runs as nobody, on a copy that nobody owns.
# CMake builds in no folder whose path holds a backslash, a double quote, a semicolon, a square
# bracket or a bar (scripts/cmake-build): under such a TMPDIR the copies go in /tmp.
case ${TMPDIR:-/tmp} in *[]\\\"\;[\|]*) WORK_UNDER=/tmp ;; esac
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs cardbattle storyscene make_assets

copy="$WORK/my games/ゲーム/it's \$HOME & (src)"
mkdir -p "$copy/tests" "$copy/prebuilt" "$copy/probe"
cp "$SOURCE_DIR/Makefile" "$copy/"
cp -r "$SOURCE_DIR/scripts" "$copy/"
cp -r "$SOURCE_DIR/tests/e2e" "$SOURCE_DIR/tests/replays" "$copy/tests/"
# The packages have their own test (install_deps.sh): here nothing is installed.
printf '#!/bin/sh\nexit 0\n' >"$copy/scripts/install-deps"
# A CMake project of its own puts this build's programs in place: CMake, Ninja and every rule of the
# Makefile run in that folder, and the compiler is spared all but one small file with a header, on
# the real project's compile rules (scripts/compile-relative.cmake).
cp "$BIN_DIR/cardbattle" "$BIN_DIR/storyscene" "$BIN_DIR/make_assets" "$copy/prebuilt/"
cat >"$copy/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(any_path CXX)
include(scripts/compile-relative.cmake)
add_library(probe STATIC probe/probe.cpp)
target_include_directories(probe PRIVATE probe)
set(PREBUILT "${CMAKE_SOURCE_DIR}/prebuilt")
set(OUT "${CMAKE_BINARY_DIR}/bin")
add_custom_command(OUTPUT "${OUT}/cardbattle" "${OUT}/storyscene" "${OUT}/make_assets"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${OUT}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PREBUILT}/cardbattle" "${PREBUILT}/storyscene" "${PREBUILT}/make_assets" "${OUT}/"
  DEPENDS "${PREBUILT}/cardbattle" "${PREBUILT}/storyscene" "${PREBUILT}/make_assets"
  VERBATIM)
add_custom_target(programs ALL DEPENDS "${OUT}/cardbattle" "${OUT}/storyscene" "${OUT}/make_assets")
add_dependencies(programs probe)
CMAKE
printf '#include "probe.h"\nint probe() { return PROBE; }\n' >"$copy/probe/probe.cpp"
printf '#define PROBE 1\n' >"$copy/probe/probe.h"
# The same where CMake cannot build: under a backslash, which it reads as a slash, and under a
# double quote, which breaks its own trial projects.
refused=("$WORK/back\\slash/src" "$WORK/a 12\" disk/src")
for dir in "${refused[@]}"; do
    mkdir -p "$dir"
    cp -r "$copy/Makefile" "$copy/CMakeLists.txt" "$copy/scripts" "$copy/probe" "$dir/"
done
chmod -R a+rX "$WORK"

if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || fail "setpriv is not installed"
    # Root writes anywhere: the player is nobody, who owns the copies.
    as_player() { HOME="$WORK" setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    chown -R 65534:65534 "$WORK"
else
    as_player() { "$@"; }
fi

# This make runs inside ctest, perhaps inside a make of its own: none of that one's flags.
unset MAKEFLAGS MFLAGS MAKELEVEL
export KIT_FRAMES=2 KIT_SEED=7 KIT_LOCAL_TIME="2026-03-04 10:20:30"
cd "$copy" || fail "cd into the copy"

# 1. A plain make builds what make run builds, and says the commands.
as_player make JOBS=1 >"$WORK/all.out" 2>&1 || { rc=$?; cat "$WORK/all.out"; fail "make: exit $rc"; }
[ -x "build/bin/cardbattle" ] || { cat "$WORK/all.out"; fail "make built no cardbattle"; }
ls play/*.bmp >/dev/null 2>&1 || { cat "$WORK/all.out"; fail "make put no pictures into play/"; }
grep -q 'make run' "$WORK/all.out" && grep -q 'make story' "$WORK/all.out" && grep -q 'make test' "$WORK/all.out" ||
    { cat "$WORK/all.out"; fail "a plain make does not name the commands"; }

# 2. Up to date, Ninja finds nothing to do, and a make neither builds nor configures: it says its
# one line.
explain=$(as_player cmake --build build -- -d explain 2>&1 | grep -v 'warning: setlocale: ')
[ "$explain" = "ninja: no work to do." ] || { echo "$explain"; fail "an up-to-date build is out of date to Ninja"; }
touch "$WORK/before"
as_player make JOBS=1 >"$WORK/again.out" 2>&1 || { rc=$?; cat "$WORK/again.out"; fail "make again: exit $rc"; }
said=$(grep -v 'warning: setlocale: ' "$WORK/again.out")
[ "$said" = "$(tail -n 1 "$WORK/all.out")" ] || { cat "$WORK/again.out"; fail "an up-to-date make did more than name the commands"; }
[ -z "$(find build -maxdepth 1 \( -name CMakeCache.txt -o -name build.ninja \) -newer "$WORK/before")" ] ||
    fail "an up-to-date make configured again"

# 3. make run and make story play in play/ (cardbattle's loading screen presents seven frames
# before it first asks whether the window is closed).
for target in run story; do
    KIT_FRAME_LOG="$WORK/$target.frames" as_player make "$target" JOBS=1 >"$WORK/$target.out" 2>&1 ||
        { rc=$?; cat "$WORK/$target.out"; fail "make $target: exit $rc"; }
    [ "$(wc -l <"$WORK/$target.frames" 2>/dev/null || echo 0)" -ge 2 ] ||
        { cat "$WORK/$target.out"; fail "make $target did not play"; }
done

# 4. A script from the copy, its files under a TMPDIR with the same letters: it passes, and leaves
# that folder as it found it.
tmp="$WORK/tmp dir/ゲーム's \"tmp\""
as_player mkdir -p "$tmp"
TMPDIR=$tmp as_player bash "$copy/tests/e2e/first_battle.sh" "$copy/build/bin" "$copy" >"$WORK/battle.out" 2>&1 ||
    { rc=$?; cat "$WORK/battle.out"; fail "first_battle.sh from the copy: exit $rc"; }
[ -z "$(ls -A "$tmp")" ] || fail "first_battle.sh left $(ls -A "$tmp" | head -3 | tr '\n' ' ')in its TMPDIR"

# 5. Where CMake cannot build: one line saying why, which names the folder.
for dir in "${refused[@]}"; do
    (cd "$dir" && as_player make JOBS=1) >"$WORK/refused.out" 2>&1 &&
        { cat "$WORK/refused.out"; fail "make in $dir passed"; }
    said=$(grep -v -e '^make: \*\*\*' -e 'warning: setlocale: ' "$WORK/refused.out")
    [ "$(printf '%s\n' "$said" | wc -l)" = 1 ] && [[ $said == *"CMake"*"$dir"* ]] ||
        { cat "$WORK/refused.out"; fail "make in $dir did not say why in one line"; }
done

# 6. CMake's own error lines reach the player: here, with no Ninja on the PATH, in a new build folder.
noninja="$WORK/no ninja"
mkdir "$noninja"
IFS=: read -ra path_dirs <<<"$PATH"
for d in "${path_dirs[@]}"; do
    [ -d "$d" ] && ln -s "$d"/* "$noninja/" 2>/dev/null
done
rm -f "$noninja/ninja" "$noninja/ninja-build" "$noninja/samu"
PATH=$noninja as_player make build RUN_BUILD=build/no-ninja JOBS=1 >"$WORK/noninja.out" 2>&1 &&
    { cat "$WORK/noninja.out"; fail "make without Ninja passed"; }
grep -q 'unable to find a build program corresponding to "Ninja"' "$WORK/noninja.out" ||
    { cat "$WORK/noninja.out"; fail "CMake's error line did not reach the player"; }

# 7. A play folder the player may not write (as a `sudo make run` leaves it): one line naming the
# folder, its owner and the command that mends it, before anything is built.
# A save the player made read-only is the player's choice, and stops nothing.
as_player sh -c 'printf x >play/hako.txt && chmod 444 play/hako.txt'
as_player bash scripts/check-folders build play >"$WORK/own.out" 2>&1 ||
    { cat "$WORK/own.out"; fail "a read-only save of the player's own stopped make run"; }
if [ "$(id -u)" = 0 ]; then
    # The play folder is root's, as a `sudo make run` leaves it.
    owner=root player=nobody mend="sudo chown -R nobody: play"
    chown 0:0 "$copy/play"
    chmod 755 "$copy/play"
else
    chmod a-w "$copy/play"
    owner=$(id -un) player=$(id -un) mend="chmod -R u+w play"
fi
as_player make run JOBS=1 >"$WORK/blocked.out" 2>&1
rc=$?
[ $rc -ne 0 ] || { cat "$WORK/blocked.out"; fail "make run in a play folder the player may not write passed"; }
# make's own last word and bash's on a locale that is not installed are not the check's.
said=$(grep -v -e '^make: \*\*\*' -e 'warning: setlocale: ' "$WORK/blocked.out")
[ "$said" = "make: play belongs to $owner, and you ($player) may not write in it; mend it with: $mend" ] ||
    { cat "$WORK/blocked.out"; fail "make run did not name the play folder, its owner and the mend in one line"; }
echo "makefile: ok"
