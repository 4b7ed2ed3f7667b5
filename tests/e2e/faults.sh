#!/bin/bash
# What a player's folder or machine can throw at cardbattle, each survived with nothing lost: a
# read-only folder, a save cut off between writing and replacing, damaged pictures and sounds in
# place of each file, no font, no audio device, and the window closed in the middle of a battle and
# of the box, a folder without the files, a read-only save, signals (twice at once, as `timeout`
# sends them), a FIFO or a link named hako.dat, root's save in a player's folder, and a display
# nobody serves.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
GAME="$BIN_DIR/cardbattle"
STORY="$BIN_DIR/storyscene"
chmod 755 "$WORK"
REPLAYS="$SOURCE_DIR/tests/replays"
export KIT_SEED=7 KIT_LOCAL_TIME="2026-07-08 21:40:00"
# A sanitizer build refuses a preloaded library unless told it may come second.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0"

mkdir "$WORK/assets"
"$BIN_DIR/make_assets" "$WORK/assets" >/dev/null || fail "make_assets failed"
# Each program's files, in the order it loads them.
files_of() { awk -v p="$1" '!/^#/ && $2 == p { print $1 }' "$WORK/assets/.manifest"; }
GAME_FILES=$(files_of cardbattle) STORY_FILES=$(files_of storyscene)
[ -n "$GAME_FILES" ] && [ -n "$STORY_FILES" ] || fail "the manifest names no files"
SAVE="0102030405060708091003:$(printf '1%.0s' $(seq 16))$(printf '0%.0s' $(seq 49))"
[ ${#SAVE} -eq 88 ] || fail "the test save is ${#SAVE} characters"

# folder NAME: a fresh play folder with every asset and the test save.
folder() {
    rm -rf "${WORK:?}/$1"
    mkdir "$WORK/$1"
    cp "$WORK/assets/"* "$WORK/$1/"
    printf '%s' "$SAVE" >"$WORK/$1/hako.txt"
    chmod -R a+rX "$WORK/$1"
}
# play NAME REPLAY FRAMES [PROGRAM]: runs it there; the exit code is the result.
play() {
    (cd "$WORK/$1" && KIT_REPLAY="$2" KIT_FRAMES="$3" "${4:-$GAME}" 2>>"$WORK/$1.err")
}
save_whole() { [ "$(cat "$WORK/$1/hako.txt")" = "$SAVE" ]; }

# as_player NAME REPLAY FRAMES: runs the game there as an ordinary user (root writes anywhere, so
# as nobody, from a copy nobody can reach); the exit code is the result.
as_player() {
    if [ "$(id -u)" = 0 ]; then
        command -v setpriv >/dev/null || fail "setpriv is not installed"
        cp "$GAME" "$WORK/cardbattle"
        cp "$2" "$WORK/replay.txt"
        chmod 755 "$WORK/cardbattle"
        chmod 644 "$WORK/replay.txt"
        (cd "$WORK/$1" && HOME="$WORK" KIT_REPLAY="$WORK/replay.txt" KIT_FRAMES=$3 \
            setpriv --reuid=65534 --regid=65534 --clear-groups "$WORK/cardbattle" 2>"$WORK/$1.err")
    else
        (cd "$WORK/$1" && KIT_REPLAY="$2" KIT_FRAMES=$3 "$GAME" 2>"$WORK/$1.err")
    fi
}
# told NAME: the game said once that hako.txt was not saved.
told() { [ "$(grep -c 'hako.txt not saved' "$WORK/$1.err")" -ge 1 ]; }
# copies NAME: the names of the new copies a save left in that folder (hako.txt. and six more).
copies() { find "$WORK/$1" -maxdepth 1 -name 'hako.txt.??????' -printf '%f\n' | sort; }

# 1. A read-only play folder: leaving the box cannot save; the game goes on, the old save stays
# and the player is told.
folder readonly
chmod a-w "$WORK/readonly"
as_player readonly "$REPLAYS/box_tour.txt" 600
rc=$?
[ $rc -eq 0 ] || { tail "$WORK/readonly.err"; fail "a read-only folder: exit $rc"; }
! grep -q "could not be read" "$WORK/readonly.err" || fail "a read-only folder: the replay was not read"
save_whole readonly || fail "a read-only folder: the old save changed"
[ -z "$(copies readonly)" ] || fail "a read-only folder: a half save was left"
told readonly || fail "a read-only folder: the skipped save was not reported"
chmod u+w "$WORK/readonly"

# 1b. A read-only save in a folder the player may write: the rename would replace it, so the save
# is skipped as if it could not be created; the file keeps its bytes and its mode.
folder rosave
chmod 0444 "$WORK/rosave/hako.txt"
[ "$(id -u)" != 0 ] || chown -R 65534:65534 "$WORK/rosave"
as_player rosave "$REPLAYS/box_tour.txt" 600 || { rc=$?; tail "$WORK/rosave.err"; fail "a read-only save: exit $rc"; }
save_whole rosave || fail "a read-only save: it changed"
[ "$(stat -c %a "$WORK/rosave/hako.txt")" = 444 ] || fail "a read-only save: its mode is now $(stat -c %a "$WORK/rosave/hako.txt")"
told rosave || fail "a read-only save: the skipped save was not reported"

# 2. A save cut off after the new file is written and before it replaces the old one: its copy is
# left beside the old save, which the next start reads whole; the next save is made under a name of
# its own, and the stray copy, which that save did not make, is left as it was.
SHIM="$BIN_DIR/librename_crash.so"
[ -f "$SHIM" ] || fail "missing $SHIM"
folder cut
# LD_PRELOAD splits at spaces and colons and knows no quoting: the shim goes in by a path relative
# to the play folder, whatever the build folder's path holds.
cp "$SHIM" "$WORK/librename_crash.so"
(cd "$WORK/cut" && KIT_REPLAY="$REPLAYS/box_tour.txt" KIT_FRAMES=600 LD_PRELOAD=../librename_crash.so "$GAME" 2>"$WORK/cut.err")
rc=$?
[ $rc -eq 9 ] || { tail "$WORK/cut.err"; fail "the cut-off save: the game did not die at the rename (exit $rc)"; }
save_whole cut || fail "the cut-off save: the old save changed"
stray=$(copies cut)
[ "$(printf '%s\n' "$stray" | grep -c .)" -eq 1 ] || fail "the cut-off save: not one copy left beside it: $stray"
[ "$(wc -c <"$WORK/cut/$stray")" -eq 88 ] || fail "the cut-off save: its copy is not 88 characters"
cp "$WORK/cut/$stray" "$WORK/stray-copy"
play cut "$REPLAYS/box_tour.txt" 600 || fail "the start after a cut-off save: exit $?"
[ "$(wc -c <"$WORK/cut/hako.txt")" -eq 88 ] || fail "the save after a cut-off one is not 88 characters"
[ "$(copies cut)" = "$stray" ] || fail "the save after a cut-off one: copies now $(copies cut | tr '\n' ' ')"
cmp -s "$WORK/stray-copy" "$WORK/cut/$stray" || fail "the save after a cut-off one changed the stray copy"
[ "$(head -c 22 "$WORK/cut/hako.txt")" != "$(printf '%s' "$SAVE" | head -c 22)" ] ||
    fail "the box edit after a cut-off save was not saved"

# 3. Damaged files in place of each picture and sound in turn: truncated, then garbage. The game
# runs into a battle without them.
damage() {  # FILE KIND
    local size
    size=$(stat -c %s "$1")
    case $2 in
    truncated) head -c $((size / 3 + 10)) "$WORK/assets/$(basename "$1")" >"$1" ;;
    garbage) head -c $((size < 4096 ? size : 4096)) /dev/urandom >"$1"
             # keep the magic bytes, so the loader gets past its first check
             head -c 4 "$WORK/assets/$(basename "$1")" | dd of="$1" conv=notrunc 2>/dev/null ;;
    esac
}
tried=0
for f in $GAME_FILES; do
    for kind in truncated garbage; do
        folder damaged
        damage "$WORK/damaged/$f" $kind
        play damaged "$REPLAYS/first_battle.txt" 200 || { rc=$?; tail "$WORK/damaged.err"; fail "a $kind $f: exit $rc"; }
        save_whole damaged || fail "a $kind $f: the save changed"
        tried=$((tried + 1))
    done
done
for f in $STORY_FILES; do
    for kind in truncated garbage; do
        folder damaged
        damage "$WORK/damaged/$f" $kind
        printf '5 100 100 1\n7 100 100 0\n9 100 100 1\n11 100 100 0\n' >"$WORK/story.txt"
        play damaged "$WORK/story.txt" 40 "$STORY" || fail "storyscene with a $kind $f: exit $?"
        tried=$((tried + 1))
    done
done

# 4. No font: the text is missing, nothing else.
mkdir "$WORK/nofonts"
cat >"$WORK/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$WORK/nofonts</dir><cachedir>$WORK/nofonts</cachedir></fontconfig>
CONF
folder nofont
(cd "$WORK/nofont" && FONTCONFIG_FILE="$WORK/fonts.conf" KIT_REPLAY="$REPLAYS/first_battle.txt" KIT_FRAMES=200 \
    "$GAME" 2>"$WORK/nofont.err") || fail "no font: cardbattle exit $?"
(cd "$WORK/nofont" && FONTCONFIG_FILE="$WORK/fonts.conf" KIT_FRAMES=60 "$STORY" 2>>"$WORK/nofont.err") ||
    fail "no font: storyscene exit $?"
grep -qi font "$WORK/nofont.err" || fail "no font: the kit did not log the missing font"

# 5. The window closed in the middle of a battle and in the middle of the box: exit 0, no save.
folder closed
printf '8 120 150 0\n12 120 150 1\n14 120 150 0\n16 300 20 0\n160 60 300 1\n170 60 300 0\n175 quit\n' >"$WORK/battle-quit.txt"
play closed "$WORK/battle-quit.txt" 1000 || fail "closed in a battle: exit $?"
save_whole closed || fail "closed in a battle: the save changed"
grep -v 'quit' "$REPLAYS/box_tour.txt" | awk '$1 < 50' >"$WORK/box-quit.txt"
echo "52 quit" >>"$WORK/box-quit.txt"
play closed "$WORK/box-quit.txt" 1000 || fail "closed in the box: exit $?"
save_whole closed || fail "closed in the box: the save changed"

# 6. Started from a folder without the files: a line naming the folder, not one per file; it still
# runs and ends as ever.
mkdir "$WORK/empty"
for prog in "$GAME" "$STORY"; do
    (cd "$WORK/empty" && KIT_FRAMES=30 "$prog" 2>"$WORK/empty.err") || { rc=$?; fail "an empty folder: $(basename "$prog") exit $rc"; }
    lines=$(grep -c 'not in\|not there\|did not load' "$WORK/empty.err")
    [ "$lines" -le 3 ] || { cat "$WORK/empty.err"; fail "an empty folder: $lines lines about missing files"; }
    grep -qF "$WORK/empty" "$WORK/empty.err" || { cat "$WORK/empty.err"; fail "an empty folder: the folder is not named"; }
    last=$(tail -n 1 <<<"$GAME_FILES"); [ "$prog" = "$STORY" ] && last=$(tail -n 1 <<<"$STORY_FILES")
    grep -qF "$last" "$WORK/empty.err" || { cat "$WORK/empty.err"; fail "an empty folder: the last missing file is not named"; }
done
[ ! -e "$WORK/empty/hako.txt" ] || fail "an empty folder: a save was made there"

# 7. SIGTERM, SIGINT and SIGHUP end a headless run with no frame limit as a closed window does:
# exit 0, the save as it was. Through `timeout`, which passes a signal it gets on to the game and
# then to the game's process group, so the game gets it twice at once: one request, not a second
# that ends it at once. Eight runs a signal, since the two copies race the game's loop. (timeout
# starts with the default dispositions: a background job ignores SIGINT.)
for sig in TERM INT HUP; do
    folder signal
    for run in 1 2 3 4 5 6 7 8; do
        rm -f "$WORK/signal.frames"
        (cd "$WORK/signal" && KIT_FRAME_LOG="$WORK/signal.frames" \
            exec env --default-signal=INT,TERM,HUP timeout --preserve-status 1h "$GAME" 2>"$WORK/signal.err") &
        pid=$!
        running() { [ -s "$WORK/signal.frames" ] && [ "$(wc -l <"$WORK/signal.frames")" -ge 20 ]; }
        # timeout leads a process group of its own, the game in it.
        wait_for $pid running || { kill -9 -- -$pid; fail "SIG$sig: the game did not start"; }
        kill -$sig $pid
        wait $pid
        rc=$?
        [ $rc -eq 0 ] || { tail "$WORK/signal.err"; fail "SIG$sig through timeout, run $run: exit $rc, not as at a closed window"; }
        save_whole signal || fail "SIG$sig: the save changed"
    done
    tried=$((tried + 1))
done

# 7b. Something else than an empty file named hako.dat, which every save empties. A FIFO is never
# opened (an open would wait for a reader past every signal): the box's exit saves hako.txt all the
# same, one line names the FIFO, and SIGTERM through `timeout` then ends the game as ever.
folder fifo
mkfifo "$WORK/fifo/hako.dat"
grep -v quit "$REPLAYS/box_tour.txt" >"$WORK/box-stay.txt"
(cd "$WORK/fifo" && KIT_REPLAY="$WORK/box-stay.txt" \
    exec env --default-signal=INT,TERM,HUP timeout --preserve-status 1h "$GAME" 2>"$WORK/fifo.err") &
pid=$!
saved() { [ "$(wc -c <"$WORK/$1/hako.txt")" -eq 88 ] && ! save_whole "$1"; }
wait_for $pid saved fifo || { kill -9 -- -$pid; tail "$WORK/fifo.err"; fail "a FIFO hako.dat: hako.txt was not saved"; }
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || { tail "$WORK/fifo.err"; fail "a FIFO hako.dat: SIGTERM after the save, exit $rc"; }
[ -p "$WORK/fifo/hako.dat" ] || fail "a FIFO hako.dat is a FIFO no more"
[ "$(grep -c 'hako.dat not emptied.*it is a FIFO' "$WORK/fifo.err")" -eq 1 ] ||
    { cat "$WORK/fifo.err"; fail "a FIFO hako.dat: not named in one line"; }
tried=$((tried + 1))

# A link is not followed: the file it points to keeps its bytes, and the link stays.
folder link
printf 'not the game'\''s\n' >"$WORK/victim"
ln -s ../victim "$WORK/link/hako.dat"
play link "$REPLAYS/box_tour.txt" 600 || { rc=$?; tail "$WORK/link.err"; fail "a linked hako.dat: exit $rc"; }
! save_whole link || fail "a linked hako.dat: hako.txt was not saved"
[ "$(cat "$WORK/victim")" = "not the game's" ] || fail "a linked hako.dat: the file it points to was emptied"
[ "$(readlink "$WORK/link/hako.dat")" = ../victim ] || fail "a linked hako.dat is not the same link"
grep -q 'hako.dat not emptied.*it is a link to \.\./victim' "$WORK/link.err" ||
    { cat "$WORK/link.err"; fail "a linked hako.dat: not named"; }
tried=$((tried + 1))

# Root's first save in a player's folder (a sudo): hako.dat and hako.txt are the player's, so the
# player's next `make run` finds nothing in its way and their next save says nothing.
if [ "$(id -u)" = 0 ]; then
    folder sudo
    rm "$WORK/sudo/hako.txt"
    chown -R 65534:65534 "$WORK/sudo"
    play sudo "$REPLAYS/box_tour.txt" 600 || { rc=$?; tail "$WORK/sudo.err"; fail "root's save: exit $rc"; }
    owners=$(stat -c '%n %u:%g' "$WORK/sudo/hako.dat" "$WORK/sudo/hako.txt")
    [ "$owners" = "$WORK/sudo/hako.dat 65534:65534
$WORK/sudo/hako.txt 65534:65534" ] || fail "root's save in nobody's folder: $owners"
    command -v setpriv >/dev/null || fail "setpriv is not installed"
    cp "$SOURCE_DIR/scripts/check-folders" "$WORK/check-folders"
    chmod 644 "$WORK/check-folders"
    setpriv --reuid=65534 --regid=65534 --clear-groups bash "$WORK/check-folders" "$WORK/sudo" 2>"$WORK/sudo-check.err" ||
        { cat "$WORK/sudo-check.err"; fail "after root's save, make run's folder check stops the player"; }
    printf '%s' "$SAVE" >"$WORK/sudo/hako.txt"
    as_player sudo "$REPLAYS/box_tour.txt" 600 || { rc=$?; tail "$WORK/sudo.err"; fail "the player's save after root's: exit $rc"; }
    ! save_whole sudo || fail "the player's save after root's: not saved"
    ! grep -q hako "$WORK/sudo.err" ||
        { cat "$WORK/sudo.err"; fail "the player's save after root's said something"; }
    tried=$((tried + 1))
fi

# 8. A display that nobody serves: each program fails at once, names it, and leaves no lock, so
# the next real start is not refused.
n=$((7000 + $$ % 2000))
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
folder display
for prog in "$GAME" "$STORY"; do
    (cd "$WORK/display" && env -u KIT_HEADLESS -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n" KIT_FRAMES=5 \
        "$prog" 2>"$WORK/display.err")
    rc=$?
    [ $rc -eq 255 ] || fail "DISPLAY=:$n with no server: $(basename "$prog") exited $rc, not -1"
    grep -qF ":$n" "$WORK/display.err" || { cat "$WORK/display.err"; fail "the unserved display :$n is not named"; }
done
WORK=$WORK GAME=$GAME on_display bash -c '
    unset KIT_HEADLESS
    cd "$WORK/display" && SDL_AUDIODRIVER=dummy KIT_FRAMES=5 "$GAME" 2>"$WORK/display-real.err"' ||
    { rc=$?; tail "$WORK/display-real.err"; fail "the real start after an unserved display: exit $rc"; }
tried=$((tried + 1))

# 9. No audio device, in a real window on a virtual display.
folder noaudio
WORK=$WORK GAME=$GAME REPLAY="$REPLAYS/first_battle.txt" on_display bash -c '
    unset KIT_HEADLESS
    cd "$WORK/noaudio" && SDL_AUDIODRIVER=no_such_driver KIT_REPLAY="$REPLAY" KIT_FRAMES=200 "$GAME" 2>"$WORK/noaudio.err"' ||
    { rc=$?; tail "$WORK/noaudio.err"; fail "no audio device: exit $rc"; }
grep -qi audio "$WORK/noaudio.err" || fail "no audio device: the kit did not log it"
save_whole noaudio || fail "no audio device: the save changed"
tried=$((tried + 1))
echo "faults: $((tried + 7)) faults survived"
