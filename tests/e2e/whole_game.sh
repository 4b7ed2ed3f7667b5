#!/bin/bash
# cardbattle, the real binary, headless with the generated pictures and no save file: the whole
# loop of a won battle. The replay clicks stage 1 and plays 火炎弾 until the opponent falls; the
# ending runs 121 frames, the lottery one row for 202 frames, the map opens again; then the box,
# the won skill into slot 3 and the exit. A second run closes the window in the lottery: the save
# on disk is the one the grant wrote, with the unlock and the skill just won.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs cardbattle
GAME="$BIN_DIR/cardbattle"
export KIT_SEED=3 KIT_LOCAL_TIME="2026-03-04 12:10:00"
mkdir "$WORK/assets"
"$BIN_DIR/make_assets" "$WORK/assets" >/dev/null || fail "make_assets failed"
REPLAY="$SOURCE_DIR/tests/replays/whole_game.txt"

# The same replay, cut at present 1850 (the lottery's timer 71, its row already revealed).
awk '$1 == "#" || $1 + 0 < 1850' "$REPLAY" >"$WORK/quit.txt"
echo "1850 quit" >>"$WORK/quit.txt"

play() {  # name replay: a folder of its own, no save file
    mkdir "$WORK/$1"
    cp "$WORK/assets/"* "$WORK/$1/"
    (cd "$WORK/$1" && KIT_REPLAY="$2" KIT_FRAMES=3000 KIT_FRAME_LOG="$WORK/$1.frames" \
        KIT_SOUND_LOG="$WORK/$1.sounds" "$GAME" 2>"$WORK/$1.err")
    echo $? >"$WORK/$1.rc"
}
play whole "$REPLAY" &
play quit "$WORK/quit.txt" &
wait
for run in whole quit; do
    [ "$(cat "$WORK/$run.rc")" = 0 ] || { cat "$WORK/$run.err"; fail "the run '$run' exited $(cat "$WORK/$run.rc")"; }
done
[ "$(tail -1 "$WORK/whole.frames" | cut -d' ' -f1)" = 2049 ] || fail "the replay's quit at 2050 was not honoured"
[ "$(tail -1 "$WORK/quit.frames" | cut -d' ' -f1)" = 1849 ] || fail "the quit at 1850 was not honoured"

# 1. Deterministic: the cut run presents exactly the first 1850 frames of the whole one.
head -1850 "$WORK/whole.frames" | cmp -s - "$WORK/quit.frames" ||
    { diff <(head -1850 "$WORK/whole.frames") "$WORK/quit.frames" | head; fail "the two runs' frames differ"; }

# 2. The ending: the battle music is halted in each of its 121 frames (1658 to 1778); in the last
# the map music starts looping, and no sound ends the battle but the opponent's last hit.
halts=$(awk '$2 == "halt" && $3 == "n28.mp3" { printf "%s ", $1 }' "$WORK/whole.sounds")
[ "$halts" = "$(seq -s ' ' 1658 1778) " ] || fail "battle music halted at $halts"
# The lottery's one row sounds at its timer 40; the box's clicks follow on the map.
expected="1658 start smoke00.wav 1 1
1778 start m1.mp3 2 1
1819 start hit06.wav 1 1
1992 start bosu10_c.wav 1 1
2002 start bosu10_c.wav 1 1
2010 start bosu10_c.wav 1 1
2024 start bosu10_c.wav 1 1
2024 start bosu10_c.wav 1 1"
got=$(awk '$1 >= 1650 && $2 == "start"' "$WORK/whole.sounds")
[ "$got" = "$expected" ] || { echo "$got"; fail "sounds from the opponent's fall on"; }

# 3. The frames: the victory frame (1778) still shows the battle; the lottery (1779 to 1980) spins
# and blinks; the map opens at 1981.
hash_at() { awk -v n="$1" '$1 == n { print $2 }' "$WORK/whole.frames"; }
[ "$(hash_at 1778)" != "$(hash_at 1779)" ] || fail "the lottery did not begin after the victory frame"
[ "$(hash_at 1779)" != "$(hash_at 1800)" ] || fail "the reel does not spin"
[ "$(hash_at 1980)" != "$(hash_at 1981)" ] || fail "the lottery did not end after 202 frames"

# 4. The saves. Without a save file the player starts with one copy of 0..10 and slots 1..10; the
# lottery of this seed grants 63 (and four copies of the empty slot for the rows stage 1 lacks).
stock="51111111111$(printf '0%.0s' $(seq 52))10"
# Closed in the lottery: the grant's save, with the unlock (progress 02), the pre-battle slots and
# the skill just won, whole and in place.
[ "$(cat "$WORK/quit/hako.txt")" = "0102030405060708091002:${stock}" ] ||
    fail "saved before the lottery's end: $(cat "$WORK/quit/hako.txt")"
[ -e "$WORK/quit/hako.dat" ] || fail "no hako.dat"
# A save's copy is hako.txt. and six more letters; every save renamed its own away.
leftovers() { find "$WORK/$1" -maxdepth 1 -name 'hako.txt.?*' -printf '%f '; }
[ -z "$(leftovers quit)" ] || fail "a half-written save was left: $(leftovers quit)"
# The box's exit saved again: 63 in slot 3.
[ "$(cat "$WORK/whole/hako.txt")" = "0102630405060708091002:${stock}" ] ||
    fail "saved at the box's exit: $(cat "$WORK/whole/hako.txt")"
[ -z "$(leftovers whole)" ] || fail "a half-written save was left: $(leftovers whole)"
echo ok
