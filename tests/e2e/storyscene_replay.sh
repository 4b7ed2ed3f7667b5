#!/bin/bash
# storyscene, the real binary, headless: it runs without its faces, a replay of twenty clicks gives
# the same frames twice and ends on a status display that later clicks leave alone, frames are
# paced 16 ms apart, Escape and a closed window end it with 0, and (under a virtual display) a
# second copy, or any window of the same title, is refused with -1 while the first runs.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs storyscene
STORY="$BIN_DIR/storyscene"
export KIT_SEED=7
mkdir "$WORK/empty" "$WORK/play"
make_storyscene_files "$BIN_DIR" "$WORK/play"
hash_at() { awk -v n="$2" '$1 == n { print $2 }' "$1"; }

# 1. Without faces: it runs and keeps showing row 0.
(cd "$WORK/empty" && KIT_FRAMES=10 KIT_FRAME_LOG="$WORK/empty.frames" "$STORY" 2>"$WORK/empty.err")
rc=$?
[ $rc -eq 0 ] || { cat "$WORK/empty.err"; fail "without faces it exited $rc"; }
[ "$(wc -l <"$WORK/empty.frames")" -eq 10 ] || fail "10 frames expected"
[ "$(cut -d' ' -f2 "$WORK/empty.frames" | sort -u | wc -l)" -eq 1 ] || fail "row 0 changed without a click"

# 2. The replay, twice, paced.
run() {
    (cd "$WORK/play" && KIT_REPLAY="$SOURCE_DIR/tests/replays/storyscene_clicks.txt" KIT_FRAMES=1000 \
        KIT_FRAME_LOG="$WORK/$1.frames" KIT_SOUND_LOG="$WORK/$1.sounds" "$STORY" 2>"$WORK/$1.err")
}
start=$(date +%s%N)
run a || { rc=$?; cat "$WORK/a.err"; fail "the replay exited $rc"; }
ms=$((($(date +%s%N) - start) / 1000000))
run b || fail "the second replay exited $?"
cmp -s "$WORK/a.frames" "$WORK/b.frames" || { diff "$WORK/a.frames" "$WORK/b.frames" | head; fail "frame logs differ"; }
[ "$(wc -l <"$WORK/a.frames")" -eq 120 ] || fail "the quit at 120 was not honoured"
[ -s "$WORK/a.sounds" ] && fail "storyscene played a sound"
# 120 frames at least 16 ms apart, though a headless present never waits.
[ $ms -ge $((119 * 16)) ] || fail "120 frames took only $ms ms"
# The frame without faces differs from the one with face 0 over the same text.
[ "$(hash_at "$WORK/a.frames" 0)" != "$(head -1 "$WORK/empty.frames" | cut -d' ' -f2)" ] || fail "face 0 not drawn"
# Each click is seen in the frame ending with the present after its line's: frame 4 shows row 1.
[ "$(hash_at "$WORK/a.frames" 3)" = "$(hash_at "$WORK/a.frames" 0)" ] || fail "row 0 changed before a click"
[ "$(hash_at "$WORK/a.frames" 4)" != "$(hash_at "$WORK/a.frames" 3)" ] || fail "the first click showed nothing"
# The third click is held from 12 to 24: one row only.
[ "$(hash_at "$WORK/a.frames" 13)" = "$(hash_at "$WORK/a.frames" 27)" ] || fail "a held click moved on"
# The twentieth click (92) shows the status display over the face; from 93 on the status alone,
# which the clicks at 100 and 104 leave as it is.
[ "$(hash_at "$WORK/a.frames" 92)" != "$(hash_at "$WORK/a.frames" 91)" ] || fail "the twentieth click showed nothing"
[ "$(hash_at "$WORK/a.frames" 93)" != "$(hash_at "$WORK/a.frames" 92)" ] || fail "the face stayed under the status"
[ "$(awk '$1 >= 93 { print $2 }' "$WORK/a.frames" | sort -u | wc -l)" -eq 1 ] || fail "the status display changed"

# 3. Escape and a closed window end it with 0.
check_exits "$STORY" "$WORK/play"

# 4. One copy at a time, in a real window on a virtual display.
check_one_copy "$STORY" "$WORK/play" "ミストラーデ"
echo ok
