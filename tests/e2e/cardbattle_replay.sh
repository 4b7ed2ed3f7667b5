#!/bin/bash
# cardbattle, the real binary, headless: it starts and runs with every picture and sound missing,
# a replay gives the same frames and sounds twice, Escape and a closed window end it with 0, and
# (under a virtual display) a second copy, or any window of the same title, is refused with -1
# while the first runs.
set -u
BIN_DIR=$1
SOURCE_DIR=$2
GAME="$BIN_DIR/cardbattle"
[ -x "$GAME" ] || { echo "missing $GAME"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$SOURCE_DIR/tests/e2e/test_pictures.bash"

# A lock folder of our own, so parallel tests never lock each other out.
export XDG_RUNTIME_DIR="$WORK"
unset KIT_REPLAY KIT_SHOTS KIT_SHOT_DIR KIT_FRAME_LOG KIT_SOUND_LOG KIT_FRAMES
export KIT_HEADLESS=1 KIT_SEED=7 KIT_LOCAL_TIME="2026-03-04 10:20:30"
mkdir "$WORK/empty" "$WORK/play"
make_cardbattle_files "$WORK/play"

# 1. Nothing to load: the program still runs, and every frame (loading screen included) is black.
(cd "$WORK/empty" && KIT_FRAMES=20 KIT_FRAME_LOG="$WORK/empty.frames" "$GAME" 2>"$WORK/empty.err")
rc=$?
[ $rc -eq 0 ] || { cat "$WORK/empty.err"; fail "with nothing to load it exited $rc"; }
[ "$(wc -l <"$WORK/empty.frames")" -eq 20 ] || fail "20 frames expected, got $(wc -l <"$WORK/empty.frames")"
[ "$(cut -d' ' -f2 "$WORK/empty.frames" | sort -u | wc -l)" -eq 1 ] || fail "frames without pictures differ"
black=$(head -1 "$WORK/empty.frames" | cut -d' ' -f2)

# 2. The replay, twice: the same frames and the same sounds.
run() {
    (cd "$WORK/play" && KIT_REPLAY="$SOURCE_DIR/tests/replays/cardbattle_walk.txt" KIT_FRAMES=1000 \
        KIT_FRAME_LOG="$WORK/$1.frames" KIT_SOUND_LOG="$WORK/$1.sounds" "$GAME" 2>"$WORK/$1.err")
}
run a || { cat "$WORK/a.err"; fail "the replay exited $?"; }
run b || fail "the second replay exited $?"
cmp -s "$WORK/a.frames" "$WORK/b.frames" || { diff "$WORK/a.frames" "$WORK/b.frames" | head; fail "frame logs differ"; }
cmp -s "$WORK/a.sounds" "$WORK/b.sounds" || fail "sound logs differ"
# Closed at present 60: presents 0 to 59 were made.
[ "$(tail -1 "$WORK/a.frames" | cut -d' ' -f1)" = 59 ] || fail "the replay's quit at 60 was not honoured"
# The seven loading presents each show a new state of the bar, none of them black.
[ "$(head -7 "$WORK/a.frames" | cut -d' ' -f1 | tr '\n' ' ')" = "0 1 2 3 4 5 6 " ] || fail "loading presents"
[ "$(head -7 "$WORK/a.frames" | cut -d' ' -f2 | sort -u | wc -l)" -eq 7 ] || fail "two loading presents look the same"
head -7 "$WORK/a.frames" | grep -q " $black\$" && fail "a loading present is black"
# The map music starts once, looping, right after the loading screen; the battle music stays silent.
[ "$(head -1 "$WORK/a.sounds")" = "7 start m1.mp3 2 1" ] || fail "first sound: $(head -1 "$WORK/a.sounds")"
grep -q n28.mp3 "$WORK/a.sounds" && fail "the battle music played"

# 3. Escape ends the game after the frame's present; a closed window before it.
printf '0 0 0 0\n30 5 5 0 1\n' >"$WORK/escape.txt"
(cd "$WORK/play" && KIT_REPLAY="$WORK/escape.txt" KIT_FRAMES=1000 KIT_FRAME_LOG="$WORK/escape.frames" "$GAME" 2>/dev/null)
rc=$?
[ $rc -eq 0 ] || fail "Escape: exit $rc"
# The key is down from the pump of present 29 on, which the Escape test right after it reads.
[ "$(tail -1 "$WORK/escape.frames" | cut -d' ' -f1)" = 29 ] || fail "Escape did not end the game at present 29"
printf '25 quit\n' >"$WORK/quit.txt"
(cd "$WORK/play" && KIT_REPLAY="$WORK/quit.txt" KIT_FRAMES=1000 KIT_FRAME_LOG="$WORK/quit.frames" "$GAME" 2>/dev/null)
rc=$?
[ $rc -eq 0 ] || fail "closing the window: exit $rc"
[ "$(wc -l <"$WORK/quit.frames")" -eq 25 ] || fail "closing at present 25 made $(wc -l <"$WORK/quit.frames") presents"

# 4. One copy at a time, in a real window on a virtual display.
command -v xvfb-run >/dev/null || fail "xvfb-run is not installed"
export GAME WORK BIN_DIR
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -u
    unset KIT_HEADLESS
    export SDL_AUDIODRIVER=dummy
    cd "$WORK/empty"
    KIT_FRAMES=150 KIT_FRAME_LOG="$WORK/first.frames" "$GAME" 2>"$WORK/first.err" &
    pid=$!
    for _ in $(seq 100); do [ -s "$WORK/first.frames" ] && break; sleep 0.05; done
    [ -s "$WORK/first.frames" ] || { kill $pid; cat "$WORK/first.err"; echo "FAIL: the first copy did not start"; exit 1; }
    KIT_FRAMES=5 "$GAME" 2>"$WORK/second.err"
    rc=$?
    [ $rc -eq 255 ] || { kill $pid; echo "FAIL: a second copy exited $rc, not -1"; exit 1; }
    grep -q "another copy" "$WORK/second.err" || { kill $pid; echo "FAIL: the second copy was not refused for the lock"; exit 1; }
    # The lock goes by the window title, so a window of that exact title is refused too.
    KIT_FRAMES=5 "$BIN_DIR/kit_window_probe" "メリヴァンデの迷宮 1.2" >/dev/null 2>&1
    rc=$?
    [ $rc -eq 255 ] || { kill $pid; echo "FAIL: the title is not \"メリヴァンデの迷宮 1.2\" (a window of that title exited $rc)"; exit 1; }
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || { cat "$WORK/first.err"; echo "FAIL: the first copy exited $rc"; exit 1; }
' || fail "one copy at a time"
echo ok
