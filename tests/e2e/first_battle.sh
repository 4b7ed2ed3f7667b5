#!/bin/bash
# cardbattle, the real binary, headless with the generated pictures: a click on stage 1 stops the
# map music, runs the 81-frame intro with its beats and the battle music, and opens the battle;
# the same replay gives the same frames twice, and the sky follows the local hour.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs cardbattle
GAME="$BIN_DIR/cardbattle"
export KIT_SEED=11
mkdir "$WORK/play"
"$BIN_DIR/make_assets" "$WORK/play" >/dev/null || fail "make_assets failed"

run() {  # name local-time
    (cd "$WORK/play" && KIT_LOCAL_TIME="$2" KIT_REPLAY="$SOURCE_DIR/tests/replays/first_battle.txt" \
        KIT_FRAMES=1000 KIT_FRAME_LOG="$WORK/$1.frames" KIT_SOUND_LOG="$WORK/$1.sounds" "$GAME" 2>"$WORK/$1.err")
}
run a "2026-03-04 12:10:00" || { rc=$?; cat "$WORK/a.err"; fail "the replay exited $rc"; }
run b "2026-03-04 12:10:00" || fail "the second replay exited $?"
cmp -s "$WORK/a.frames" "$WORK/b.frames" || { diff "$WORK/a.frames" "$WORK/b.frames" | head; fail "frame logs differ"; }
cmp -s "$WORK/a.sounds" "$WORK/b.sounds" || fail "sound logs differ"
[ "$(tail -1 "$WORK/a.frames" | cut -d' ' -f1)" = 129 ] || fail "the replay's quit at 130 was not honoured"

# The press at present 12 clicks the icon: the map music stops in that frame, which is also the
# intro's first; beats at intro frames 18, 62, 64 and 68, the battle music at 60.
expected="7 start m1.mp3 2 1
12 halt m1.mp3
29 start hit06.wav 1 1
71 start n28.mp3 2 1
73 start hit06.wav 1 1
75 start hit06.wav 1 1
79 start hit06.wav 1 1"
[ "$(cat "$WORK/a.sounds")" = "$expected" ] || { cat "$WORK/a.sounds"; fail "sounds of the click and the intro"; }

frame() { sed -n "$(($2 + 1))p" "$WORK/$1.frames" | cut -d' ' -f2; }
# The intro changes its picture while the caption types, then holds it once it is whole.
[ "$(frame a 20)" != "$(frame a 21)" ] || fail "the caption did not type"
# The intro's last frame (present 92) and the battle's first differ.
[ "$(frame a 92)" != "$(frame a 93)" ] || fail "the battle did not begin after 81 intro frames"

# The sky follows the hour the battle was set up at; the intro before it does not.
run night "2026-03-04 22:10:00" || fail "the night replay exited $?"
[ "$(frame a 50)" = "$(frame night 50)" ] || fail "the intro depends on the hour"
[ "$(frame a 100)" != "$(frame night 100)" ] || fail "the night battle looks like the day one"
echo ok
