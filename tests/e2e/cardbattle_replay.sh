#!/bin/bash
# cardbattle, the real binary, headless: it starts and runs with every picture and sound missing,
# a replay gives the same frames and sounds twice, Escape and a closed window end it with 0, and
# (under a virtual display) a second copy, or any window of the same title, is refused with -1
# while the first runs.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs cardbattle
GAME="$BIN_DIR/cardbattle"
export KIT_SEED=7 KIT_LOCAL_TIME="2026-03-04 10:20:30"
mkdir "$WORK/empty" "$WORK/play"
make_cardbattle_files "$BIN_DIR" "$WORK/play"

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
run a || { rc=$?; cat "$WORK/a.err"; fail "the replay exited $rc"; }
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

# 3. Escape and a closed window end it with 0.
check_exits "$GAME" "$WORK/play"

# 4. One copy at a time, in a real window on a virtual display.
check_one_copy "$GAME" "$WORK/empty" "メリヴァンデの迷宮 1.2"
echo ok
