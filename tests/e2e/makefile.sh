#!/bin/bash
# The Makefile's front door in a checkout whose path has spaces, quotes and Japanese letters in it:
# a plain make builds and names the commands, make run and make story build and play there, an
# end-to-end script runs from it with a TMPDIR as awkward and leaves it empty, and a play folder the
# user may not write stops make run with one line naming it, its owner and the mend.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs cardbattle storyscene make_assets

copy="$WORK/my games/ゲーム/it's \"src\""
mkdir -p "$copy/tests" "$copy/prebuilt"
cp "$SOURCE_DIR/Makefile" "$copy/"
cp -r "$SOURCE_DIR/scripts" "$copy/"
cp -r "$SOURCE_DIR/tests/e2e" "$SOURCE_DIR/tests/replays" "$copy/tests/"
# The packages have their own test (install_deps.sh): here nothing is installed.
printf '#!/bin/sh\nexit 0\n' >"$copy/scripts/install-deps"
# A CMake project of its own puts this build's programs in place: CMake, Ninja and every rule of the
# Makefile run in that folder, and the compiler is spared.
cp "$BIN_DIR/cardbattle" "$BIN_DIR/storyscene" "$BIN_DIR/make_assets" "$copy/prebuilt/"
cat >"$copy/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(any_path NONE)
set(PREBUILT "${CMAKE_SOURCE_DIR}/prebuilt")
add_custom_target(programs ALL
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/bin"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${PREBUILT}/cardbattle" "${PREBUILT}/storyscene"
          "${PREBUILT}/make_assets" "${CMAKE_BINARY_DIR}/bin/"
  VERBATIM)
CMAKE
chmod -R a+rX "$WORK"

# This make runs inside ctest, perhaps inside a make of its own: none of that one's flags.
unset MAKEFLAGS MFLAGS MAKELEVEL
export KIT_FRAMES=2 KIT_SEED=7 KIT_LOCAL_TIME="2026-03-04 10:20:30"
cd "$copy" || fail "cd into the copy"

# 1. A plain make builds what make run builds, and says the commands.
make JOBS=1 >"$WORK/all.out" 2>&1 || { rc=$?; cat "$WORK/all.out"; fail "make: exit $rc"; }
[ -x "build/bin/cardbattle" ] || { cat "$WORK/all.out"; fail "make built no cardbattle"; }
ls play/*.bmp >/dev/null 2>&1 || { cat "$WORK/all.out"; fail "make put no pictures into play/"; }
grep -q 'make run' "$WORK/all.out" && grep -q 'make story' "$WORK/all.out" && grep -q 'make test' "$WORK/all.out" ||
    { cat "$WORK/all.out"; fail "a plain make does not name the commands"; }

# 2. make run and make story play in play/ (cardbattle's loading screen presents seven frames
# before it first asks whether the window is closed).
for target in run story; do
    KIT_FRAME_LOG="$WORK/$target.frames" make "$target" JOBS=1 >"$WORK/$target.out" 2>&1 ||
        { rc=$?; cat "$WORK/$target.out"; fail "make $target: exit $rc"; }
    [ "$(wc -l <"$WORK/$target.frames" 2>/dev/null || echo 0)" -ge 2 ] ||
        { cat "$WORK/$target.out"; fail "make $target did not play"; }
done

# 3. A script from the copy, its files under a TMPDIR with the same letters: it passes, and leaves
# that folder as it found it.
tmp="$WORK/tmp dir/ゲーム's \"tmp\""
mkdir -p "$tmp"
TMPDIR=$tmp bash "$copy/tests/e2e/first_battle.sh" "$copy/build/bin" "$copy" >"$WORK/battle.out" 2>&1 ||
    { rc=$?; cat "$WORK/battle.out"; fail "first_battle.sh from the copy: exit $rc"; }
[ -z "$(ls -A "$tmp")" ] || fail "first_battle.sh left $(ls -A "$tmp" | head -3 | tr '\n' ' ')in its TMPDIR"

# 4. A play folder the player may not write (as a `sudo make run` leaves it): one line naming the
# folder, its owner and the command that mends it, before anything is built.
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || fail "setpriv is not installed"
    # Root writes anywhere: the player is nobody, to whom only the play folder is closed.
    as_player() { HOME="$WORK" setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    owner=root player=nobody mend="sudo chown -R nobody: play"
    # A save the player made read-only is the player's choice, and stops nothing.
    printf x >"$copy/play/hako.txt" && chmod 444 "$copy/play/hako.txt"
    chown -R 65534:65534 "$copy"
    (cd "$copy" && as_player bash scripts/check-folders build play) >"$WORK/own.out" 2>&1 ||
        { cat "$WORK/own.out"; fail "a read-only save of the player's own stopped make run"; }
    chown 0:0 "$copy/play"
    chmod 755 "$copy/play"
else
    printf x >"$copy/play/hako.txt" && chmod 444 "$copy/play/hako.txt"
    (cd "$copy" && bash scripts/check-folders build play) >"$WORK/own.out" 2>&1 ||
        { cat "$WORK/own.out"; fail "a read-only save of the player's own stopped make run"; }
    chmod a-w "$copy/play"
    as_player() { "$@"; }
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
