#!/bin/bash
# Both programs, headless, with the stand-in pictures and sounds, under a long replay of random
# pointer moves, presses and drags: they must run to the end and exit 0 (in the sanitizer build a
# memory fault fails this too).
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"

mkdir "$WORK/play"
if [ -x "$BIN_DIR/make_assets" ]; then
    "$BIN_DIR/make_assets" "$WORK/play" >/dev/null || fail "make_assets failed"
fi
# A fixed pseudo-random walk: a new line every 1 to 12 frames, the button down about half the time.
awk -v seed=11 'BEGIN { srand(seed); n = 0;
    while (n < 6000) { n += 1 + int(rand() * 12);
        printf "%d %d %d %d\n", n, int(rand() * 700) - 30, int(rand() * 540) - 30, (rand() < 0.5) ? 1 : 0 } }' \
    >"$WORK/random.txt"

export XDG_RUNTIME_DIR="$WORK" KIT_HEADLESS=1 KIT_SEED=3 KIT_LOCAL_TIME="2026-07-08 21:40:00"
export KIT_REPLAY="$WORK/random.txt"
# storyscene paces itself with real sleeps (16 ms a frame), so it gets fewer frames.
for run in "cardbattle 6000" "storyscene 600"; do
    set -- $run
    prog=$1
    (cd "$WORK/play" && KIT_FRAMES=$2 "$BIN_DIR/$prog" 2>"$WORK/$prog.err")
    rc=$?
    [ $rc -eq 0 ] || { tail -20 "$WORK/$prog.err"; fail "$prog exited $rc under random input"; }
done
echo "random clicks: both programs ran to the end"
