#!/bin/bash
# replay_references.sh itself, on stand-in programs in a checkout whose path has spaces, quotes and
# Japanese letters: --write writes every reference and names it, after which the check passes;
# records, sounds, a save or frames that leave the references fail it, naming the file and the
# first lines; frames drawn with other libraries are not compared, and it says so; a replay_records
# that plays another game than the program, a program that fails and a reference no run makes fail
# it; --write names the new, the changed and the gone, and keeps frames drawn with another set.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"

copy="$WORK/a \"checkout\"/ゲーム's"
mkdir -p "$copy/tests/e2e" "$copy/tests/replays" "$WORK/bin"
cp "$SOURCE_DIR/tests/e2e/"*.bash "$SOURCE_DIR/tests/e2e/replay_references.sh" "$copy/tests/e2e/"
cp "$SOURCE_DIR/tests/replays/"*.txt "$copy/tests/replays/"
REF="$copy/tests/replays"

# The stand-ins write logs made of the replay's name and the seed, and a save in the box tour; a
# file TWIST in the bin folder, "WHO WHAT TEXT", adds TEXT to WHAT (frames, sounds, records, save)
# of WHO (program, records, both); "both nosave 1" keeps the save from being written, and "program
# exit N" makes the program fail.
cat >"$WORK/bin/stand_in" <<'STAND_IN'
bin=$(dirname "$0")
twist() {  # WHO WHAT
    [ -e "$bin/TWIST" ] || return 0
    awk -v who="$1" -v what="$2" '($1 == who || $1 == "both") && $2 == what { print $3 }' "$bin/TWIST"
}
play() {  # WHO
    local r=${KIT_REPLAY##*/}
    printf '0 %s\n1 %s%s\n' "${r%.txt}" "$KIT_SEED" "$(twist "$1" frames)" >"$KIT_FRAME_LOG"
    printf '1 start %s%s\n' "$KIT_LOCAL_TIME" "$(twist "$1" sounds)" >"$KIT_SOUND_LOG"
    [ "${r%.txt}" != box_tour ] || [ -n "$(twist "$1" nosave)" ] || printf '0102%s' "$(twist "$1" save)" >hako.txt
}
STAND_IN
cat >"$WORK/bin/cardbattle" <<'GAME'
#!/bin/bash
source "$(dirname "$0")/stand_in"
play program
code=$(twist program exit)
exit "${code:-0}"
GAME
cp "$WORK/bin/cardbattle" "$WORK/bin/storyscene"
cat >"$WORK/bin/replay_records" <<'RECORDS'
#!/bin/bash
source "$(dirname "$0")/stand_in"
play records
printf '1 %s %s%s\n' "$1" "$KIT_SEED" "$(twist records records)" >"$2"
RECORDS
cat >"$WORK/bin/make_assets" <<'MAKER'
#!/bin/bash
mkdir -p "$1" && : >"$1/a.bmp"
MAKER
# dpkg, quick and the same everywhere: every file is a stand-in package's.
mkdir "$WORK/path"
printf '#!/bin/sh\necho "stand-in: $2"\n' >"$WORK/path/dpkg"
printf '#!/bin/sh\necho 1.0\n' >"$WORK/path/dpkg-query"
chmod +x "$WORK/bin/"* "$WORK/path/"*
export PATH="$WORK/path:$PATH"

# refs [--write]: the script on the stand-ins; its output in $WORK/out, its exit code in rc.
refs() {
    bash "$copy/tests/e2e/replay_references.sh" "$WORK/bin" "$copy" "$@" >"$WORK/out" 2>&1
    rc=$?
}
said() { grep -qF -- "$1" "$WORK/out" || { cat "$WORK/out"; fail "$2: it did not say '$1'"; }; }
passes() { refs; [ $rc -eq 0 ] || { cat "$WORK/out"; fail "$1: the check failed"; }; }
fails() { refs; [ $rc -ne 0 ] || { cat "$WORK/out"; fail "$1: the check passed"; }; }

# 1. Written, then the same.
refs --write
[ $rc -eq 0 ] || { cat "$WORK/out"; fail "--write failed"; }
said "new: whole_game.s3.day.records" "--write"
[ "$(cat "$REF/box_tour.s11.day.save")" = 0102 ] || fail "the box tour's save was not kept"
[ ! -e "$REF/first_battle.s11.day.save" ] || fail "a run that saves nothing has a save reference"
[ "$(grep -c '^#' "$REF/whole_game.s3.day.frames")" -ge 3 ] || fail "the frames have no header of what drew them"
passes "unchanged"
said "the same records, sounds and saves, and frames" "unchanged"

# 2. Records that leave the references: the first lines where they part are shown. Then each kind
# of log left by both, and by replay_records alone or the program alone.
echo "both records x" >"$WORK/bin/TWIST"
fails "other records"
said "> 1 storyscene 7x" "other records"
while IFS='|' read -r twist wrong said; do
    [ -n "$twist" ] || continue
    echo "$twist" >"$WORK/bin/TWIST"
    fails "$twist"
    said "$said" "$twist"
    [ "$wrong" = - ] || said "A change that means to alter the game writes the references anew" "$twist"
done <<'CASES'
both records x|+|storyscene_clicks.s7.records differs from its reference
both sounds x |+|whole_game.s7.night.sounds differs from its reference
both save 5   |+|box_tour.s3.night.save differs from its reference
both nosave 1 |+|box_tour.s11.day.save: the run saved nothing, where the reference has a save
both frames x |+|first_battle.s11.day.frames differs from its reference
records frames x|-|first_battle.s11.day: replay_records played another game than cardbattle
program sounds x|-|played another game than cardbattle
records save 5|-|box_tour.s11.day: replay_records saved otherwise than cardbattle
program exit 3|-|cardbattle exited 3
CASES
rm "$WORK/bin/TWIST"

# 3. Frames from another drawing set: not compared, and said; the rest still is. --write keeps
# them as they were.
for f in "$REF/"*.frames; do sed -i '1s/.*/# the pixels of another machine/' "$f"; done
echo "both frames x" >"$WORK/bin/TWIST"
passes "another drawing set"
said "The frames were not compared" "another drawing set"
said "< # the pixels of another machine" "another drawing set"
refs --write
said "kept: whole_game.s3.day.frames, drawn with another set" "--write on another drawing set"
[ "$(head -1 "$REF/whole_game.s3.day.frames")" = "# the pixels of another machine" ] && grep -qx "1 3" "$REF/whole_game.s3.day.frames" ||
    fail "--write replaced frames drawn with another set"
echo "both records x" >"$WORK/bin/TWIST"
fails "another drawing set, other records"
rm "$WORK/bin/TWIST" "$REF/"*.frames
refs --write
said "new: whole_game.s3.day.frames" "--write without frames"
passes "frames written anew"

# 4. A reference no run makes fails the check; --write removes it and names what changed.
: >"$REF/old_tour.s1.day.records"
fails "a stale reference"
said "old_tour.s1.day.records is a reference no run makes now" "a stale reference"
echo "both sounds y" >"$WORK/bin/TWIST"
refs --write
said "gone: old_tour.s1.day.records" "--write"
said "changed: whole_game.s3.day.sounds" "--write"
! grep -q "changed: whole_game.s3.day.records" "$WORK/out" || fail "--write calls unchanged records changed"
[ ! -e "$REF/old_tour.s1.day.records" ] || fail "--write left the stale reference"
cmp -s "$SOURCE_DIR/tests/replays/whole_game.txt" "$REF/whole_game.txt" || fail "--write touched a replay"
passes "written anew"
refs --write
said "the references were already these" "--write again"
echo "replay references report: ok"
