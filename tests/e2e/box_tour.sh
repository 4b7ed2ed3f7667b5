#!/bin/bash
# cardbattle headless through the box: the box tour replay opens the box from the map, edits slots
# 3 and 5 and leaves by the exit button. Twice the same frames and sounds; the exit writes hako.txt
# with the edited slots; without a save file the skills asked for are not owned and the two slots
# end up empty.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs cardbattle
GAME="$BIN_DIR/cardbattle"
export KIT_SEED=11 KIT_LOCAL_TIME="2026-03-04 10:20:30"
mkdir "$WORK/pictures"
make_cardbattle_files "$BIN_DIR" "$WORK/pictures"

# One copy each of skills 0..20: 13 and 15 have a copy free.
stock="$(printf '1%.0s' $(seq 21))$(printf '0%.0s' $(seq 44))"

# tour NAME [SAVE]: the tour in a folder of its own, with SAVE as hako.txt when given.
tour() {
    local dir="$WORK/$1"
    mkdir "$dir"
    cp "$WORK/pictures/"* "$dir/"
    [ $# -ge 2 ] && printf '%s' "$2" >"$dir/hako.txt"
    (cd "$dir" && KIT_REPLAY="$SOURCE_DIR/tests/replays/box_tour.txt" KIT_FRAMES=1000 \
        KIT_FRAME_LOG="$WORK/$1.frames" KIT_SOUND_LOG="$WORK/$1.sounds" "$GAME" 2>"$WORK/$1.err") ||
        { rc=$?; cat "$WORK/$1.err"; fail "the tour '$1' exited $rc"; }
}
hash_at() { awk -v n="$2" '$1 == n { print $2 }' "$WORK/$1.frames"; }

# 1. The same tour twice.
tour owned "0102030405060708091003:${stock}"
tour again "0102030405060708091003:${stock}"
cmp -s "$WORK/owned.frames" "$WORK/again.frames" || { diff "$WORK/owned.frames" "$WORK/again.frames" | head; fail "frame logs differ"; }
cmp -s "$WORK/owned.sounds" "$WORK/again.sounds" || fail "sound logs differ"
[ "$(tail -1 "$WORK/owned.frames" | cut -d' ' -f1)" = 61 ] || fail "the tour's quit at 62 was not honoured"

# 2. The exit saved slot 3 as 13 and slot 5 as 15, the rest as loaded, and made hako.dat.
[ "$(cat "$WORK/owned/hako.txt")" = "0102130415060708091003:${stock}" ] || fail "saved: $(cat "$WORK/owned/hako.txt")"
[ -e "$WORK/owned/hako.dat" ] || fail "no hako.dat"

# 3. Clicks: the opening, slot 3, slot 3 again (the press lands a frame before the pointer moves
# to the list), skill 13, slot 5, slot 5 again, skill 15, and at the exit the slot column's and the
# exit's own.
clicks=$(awk '$3 == "bosu10_c.wav" { printf "%s ", $1 }' "$WORK/owned.sounds")
[ "$clicks" = "12 20 26 27 39 44 45 54 54 " ] || fail "clicks at $clicks"

# 4. The box frames differ from the map's; the exit frame differs from the box's and the map's.
[ "$(hash_at owned 11)" != "$(hash_at owned 13)" ] || fail "the box did not open"
[ "$(hash_at owned 53)" != "$(hash_at owned 54)" ] || fail "the exit frame shows the box"
[ "$(hash_at owned 54)" != "$(hash_at owned 57)" ] || fail "the exit frame shows the map"

# 5. No save file: 13 and 15 are not owned, so the slots asked for are emptied, and the progress
# of 0 is written as 01.
tour none
[ "$(cat "$WORK/none/hako.txt")" = "0102000400060708091001:11111111111$(printf '0%.0s' $(seq 54))" ] ||
    fail "saved without a file: $(cat "$WORK/none/hako.txt")"
echo ok
