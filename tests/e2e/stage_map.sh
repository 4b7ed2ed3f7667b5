#!/bin/bash
# cardbattle headless on the stage map: the map tour replay gives the same frames and sounds twice,
# the save file's progress decides which icons the map shows (and nothing else in the file does),
# a hand-edited progress beyond the last stage shows what a finished game shows, and touring the
# map writes no save.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs cardbattle
GAME="$BIN_DIR/cardbattle"
export KIT_SEED=11 KIT_LOCAL_TIME="2026-03-04 10:20:30"
mkdir "$WORK/pictures"
make_cardbattle_files "$BIN_DIR" "$WORK/pictures"

slots=01020304050607080910
stock="11111111111000000000000000000000000000000000000000000000000000000"

# tour NAME [SAVE]: the tour in a folder of its own, with SAVE as hako.txt when given.
tour() {
    local dir="$WORK/$1"
    mkdir "$dir"
    cp "$WORK/pictures/"* "$dir/"
    [ $# -ge 2 ] && printf '%s' "$2" >"$dir/hako.txt"
    (cd "$dir" && KIT_REPLAY="$SOURCE_DIR/tests/replays/stage_map_tour.txt" KIT_FRAMES=1000 \
        KIT_FRAME_LOG="$WORK/$1.frames" KIT_SOUND_LOG="$WORK/$1.sounds" "$GAME" 2>"$WORK/$1.err") ||
        { rc=$?; cat "$WORK/$1.err"; fail "the tour with save '$1' exited $rc"; }
}
# map_frame NAME: the hash of the first map frame (presents 0 to 6 are the loading screen).
map_frame() { awk '$1 == 7 { print $2 }' "$WORK/$1.frames"; }

# 1. The same tour twice.
tour p5 "${slots}05:${stock}"
tour p5again "${slots}05:${stock}"
cmp -s "$WORK/p5.frames" "$WORK/p5again.frames" || { diff "$WORK/p5.frames" "$WORK/p5again.frames" | head; fail "frame logs differ"; }
cmp -s "$WORK/p5.sounds" "$WORK/p5again.sounds" || fail "sound logs differ"
[ "$(tail -1 "$WORK/p5.frames" | cut -d' ' -f1)" = 79 ] || fail "the tour's quit at 80 was not honoured"
[ "$(cat "$WORK/p5.sounds")" = "7 start m1.mp3 2 1" ] || fail "the map played more than its music: $(cat "$WORK/p5.sounds")"

# 2. The progress read from the file picks the icons: without a file and at progress 1 only stage
# 1 shows; 4, 5 and 6 each show one icon more.
tour none
tour p1 "${slots}01:${stock}"
tour p4 "${slots}04:${stock}"
tour p6 "${slots}06:${stock}"
[ -n "$(map_frame p5)" ] || fail "no map frame"
[ "$(map_frame none)" = "$(map_frame p1)" ] || fail "no save and progress 1 show different maps"
for a in none p4 p5 p6; do
    for b in none p4 p5 p6; do
        [ $a = $b ] && continue
        [ "$(map_frame $a)" != "$(map_frame $b)" ] || fail "saves $a and $b show the same map"
    done
done
# Slots and owned counts are not shown on the map: another deck at progress 5 tours alike.
tour p5deck "3333330000000000006405:$(printf ':%.0s' $(seq 65))"
cmp -s "$WORK/p5.frames" "$WORK/p5deck.frames" || fail "the deck in the save changed the map"

# 3. Every stage won: 17 and 18 show the same map (icon 18 is never placed), and so does a
# hand-edited progress field of 110 followed by garbage, which the game runs with.
tour p17 "${slots}17:${stock}"
tour p18 "${slots}18:${stock}"
tour edited "${slots}::#$(printf '?%.0s' $(seq 80))"
cmp -s "$WORK/p17.frames" "$WORK/p18.frames" || fail "progress 17 and 18 show different maps"
cmp -s "$WORK/p18.frames" "$WORK/edited.frames" || fail "a progress of 110 does not show a finished game"
[ "$(map_frame p17)" != "$(map_frame p6)" ] || fail "progress 17 shows what 6 shows"

# 4. Touring the map saves nothing, also not at exit.
[ "$(cat "$WORK/p5/hako.txt")" = "${slots}05:${stock}" ] || fail "the save file changed"
[ -e "$WORK/p5/hako.dat" ] && fail "a save was made"
[ -e "$WORK/none/hako.txt" ] && fail "a save file appeared"
echo ok
