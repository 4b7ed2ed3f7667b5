#!/bin/bash
# The replays against the logs kept beside them in tests/replays, as a change that is not meant to
# change the game must leave them: each run's records frame by frame, its sound log and its save
# everywhere; its frame log (the pixels) where the libraries and fonts that drew the references
# are installed, which the frame logs' header names; elsewhere one line says so. The records come
# from replay_records, which plays the same replay in-process: its frame and sound logs and save
# must be the program's own.
#
# With a third argument --write (`make replay-references`) it writes the references anew instead,
# for a change that means to alter them, and names the files that changed. Frames drawn with another
# set than this machine's are kept as they are: those are written where that set is installed.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs cardbattle storyscene make_assets replay_records
MODE=${3:-check}
case $MODE in check | --write) ;; *) fail "usage: replay_references.sh BIN_DIR SOURCE_DIR [--write]" ;; esac
REF="$SOURCE_DIR/tests/replays"
# references: the reference files there, one a line (the replays are the .txt files).
references() { (cd "$REF" && ls -A | grep -E '\.(frames|records|sounds|save)$'); }

# Each run: its name (the references' files are NAME.records, .sounds, .frames and .save when it
# saves), the program, the replay in tests/replays, the seed, the local time and the frames at most.
# The scripts' own seeds and times, and a night with another seed: another sky, another battle.
RUNS="
first_battle.s11.day     |cardbattle|first_battle     |11|2026-03-04 12:10:00|1000
first_battle.s11.night   |cardbattle|first_battle     |11|2026-03-04 22:10:00|1000
box_tour.s11.day         |cardbattle|box_tour         |11|2026-03-04 10:20:30|1000
box_tour.s3.night        |cardbattle|box_tour         |3 |2026-07-08 21:40:00|1000
cardbattle_walk.s7.day   |cardbattle|cardbattle_walk  |7 |2026-03-04 10:20:30|1000
cardbattle_walk.s3.night |cardbattle|cardbattle_walk  |3 |2026-07-08 21:40:00|1000
stage_map_tour.s11.day   |cardbattle|stage_map_tour   |11|2026-03-04 10:20:30|1000
stage_map_tour.s3.night  |cardbattle|stage_map_tour   |3 |2026-07-08 21:40:00|1000
whole_game.s3.day        |cardbattle|whole_game       |3 |2026-03-04 12:10:00|3000
whole_game.s7.night      |cardbattle|whole_game       |7 |2026-07-08 21:40:00|3000
storyscene_clicks.s7     |storyscene|storyscene_clicks|7 |2026-03-04 10:20:30|1000
"

# The pixels' header: what draws them besides this checkout. The processor, the libraries that
# render glyphs and load pictures (and libm, for the rotations), and the two font files, each by
# the Debian package it comes from and its version.
origin() {  # FILE: dpkg knows a file by the path it installed, a link's or its target's
    local file owner
    file=$(realpath -e -- "$1" 2>/dev/null) || { echo "missing"; return; }
    owner=$({ dpkg -S "$1" || dpkg -S "$file"; } 2>/dev/null | head -1)
    owner=${owner%%: *}
    if [ -n "$owner" ]; then
        echo "$owner $(dpkg-query -W -f='${Version}' "$owner" 2>/dev/null)"
    else
        echo "$file $(sha256sum <"$file" | cut -c1-16)"
    fi
}
drawing_set() {
    local libs lib family
    echo "# the pixels of $(uname -m), with:"
    libs=$(ldd "$BIN_DIR/cardbattle" 2>/dev/null)
    for lib in libfreetype.so.6 libharfbuzz.so.0 libSDL2_ttf-2.0.so.0 libSDL2-2.0.so.0 libm.so.6; do
        echo "# $lib: $(origin "$(awk -v l="$lib" '$1 == l { print $3 }' <<<"$libs")")"
    done
    for family in IPAGothic IPAMincho; do
        echo "# $family: $(origin "$(fc-match -f '%{file}' "$family" 2>/dev/null)")"
    done
}

mkdir "$WORK/assets" "$WORK/new"
"$BIN_DIR/make_assets" "$WORK/assets" >/dev/null || fail "make_assets failed"
drawing_set >"$WORK/drawing" || fail "the drawing set cannot be told"

# play NAME PROGRAM REPLAY SEED TIME FRAMES: the program and replay_records side by side, each in a
# fresh play folder with the generated files and no save; the program's logs and save are the run's.
play() {
    local name=$1 program=$2 replay="$SOURCE_DIR/tests/replays/$3.txt" who rc
    for who in program records; do
        mkdir "$WORK/$name.$who"
        cp "$WORK/assets/"* "$WORK/$name.$who/"
    done
    export KIT_SEED=$4 KIT_LOCAL_TIME=$5 KIT_REPLAY="$replay" KIT_FRAMES=$6
    (cd "$WORK/$name.program" && KIT_FRAME_LOG="$WORK/$name.frames" KIT_SOUND_LOG="$WORK/$name.sounds" \
        "$BIN_DIR/$program" </dev/null 2>"$WORK/$name.err") &
    local game=$!
    (cd "$WORK/$name.records" && KIT_FRAME_LOG="$WORK/$name.records.frames" \
        KIT_SOUND_LOG="$WORK/$name.records.sounds" "$BIN_DIR/replay_records" "$program" "$WORK/new/$name.records" \
        </dev/null 2>"$WORK/$name.records.err")
    rc=$?
    wait $game || { rc=$?; cat "$WORK/$name.err"; fail "$name: $program exited $rc"; }
    [ $rc -eq 0 ] || { cat "$WORK/$name.records.err"; fail "$name: replay_records exited $rc"; }
    cmp -s "$WORK/$name.frames" "$WORK/$name.records.frames" && cmp -s "$WORK/$name.sounds" "$WORK/$name.records.sounds" ||
        fail "$name: replay_records played another game than $program"
    if [ -e "$WORK/$name.program/hako.txt" ] || [ -e "$WORK/$name.records/hako.txt" ]; then
        cmp -s "$WORK/$name.program/hako.txt" "$WORK/$name.records/hako.txt" ||
            fail "$name: replay_records saved otherwise than $program"
    fi
    cp "$WORK/$name.sounds" "$WORK/new/$name.sounds"
    { cat "$WORK/drawing"; cat "$WORK/$name.frames"; } >"$WORK/new/$name.frames"
    [ ! -e "$WORK/$name.program/hako.txt" ] || cp "$WORK/$name.program/hako.txt" "$WORK/new/$name.save"
}
while IFS='|' read -r name program replay seed time frames; do
    name=${name// /} program=${program// /} replay=${replay// /} seed=${seed// /}
    [ -n "$name" ] || continue
    play "$name" "$program" "$replay" "$seed" "$time" "$frames"
done <<<"$RUNS"

# The frames of a reference drawn with another set than this machine's are kept as they are.
drawn_here() { cmp -s <(grep '^#' "$1") "$WORK/drawing"; }

if [ "$MODE" = --write ]; then
    changed=0
    for f in "$WORK/new/"*; do
        base=${f##*/}
        if [ "${base%.frames}" != "$base" ] && [ -e "$REF/$base" ] && ! drawn_here "$REF/$base"; then
            echo "kept: $base, drawn with another set than this machine's"
            cp "$REF/$base" "$f"
        elif [ ! -e "$REF/$base" ]; then echo "new: $base"; changed=1
        elif ! cmp -s "$f" "$REF/$base"; then echo "changed: $base"; changed=1; fi
    done
    while read -r base; do
        [ -e "$WORK/new/$base" ] || { echo "gone: $base"; rm -f -- "$REF/$base"; changed=1; }
    done < <(references)
    cp "$WORK/new/"* "$REF/"
    [ $changed = 1 ] || echo "the references were already these"
    echo "references written to $REF"
    exit 0
fi

# The comparison: every difference is named, then the test fails.
wrong=0
differs() {  # FILE: the first lines where the run leaves the reference
    echo "FAIL: $1 differs from its reference; the first differences (< the reference, > this run):"
    diff <(grep -v '^#' "$REF/$1") <(grep -v '^#' "$WORK/new/$1") | head -6
    wrong=1
}
drawn_elsewhere=
for f in "$WORK/new/"*; do
    base=${f##*/}
    [ -e "$REF/$base" ] || { echo "FAIL: no reference $base"; wrong=1; continue; }
    case $base in
    *.frames)
        if ! drawn_here "$REF/$base"; then
            drawn_elsewhere=$REF/$base
            continue
        fi
        cmp -s <(grep -v '^#' "$REF/$base") <(grep -v '^#' "$f") || differs "$base" ;;
    *) cmp -s "$REF/$base" "$f" || differs "$base" ;;
    esac
done
while read -r base; do
    if [ -e "$WORK/new/$base" ]; then continue
    elif [ "${base%.save}" != "$base" ] && [ -e "$WORK/new/${base%.save}.records" ]; then
        echo "FAIL: $base: the run saved nothing, where the reference has a save"
    else
        echo "FAIL: $base is a reference no run makes now"
    fi
    wrong=1
done < <(references)
if [ -n "$drawn_elsewhere" ]; then
    echo "The frames were not compared: the references' pixels were drawn otherwise than this machine draws them."
    diff <(grep '^#' "$drawn_elsewhere") "$WORK/drawing" | grep '^[<>]'
fi
if [ $wrong = 1 ]; then
    echo "A change that means to alter the game writes the references anew with make replay-references."
    exit 1
fi
echo "replay references: the same records, sounds and saves$([ -n "$drawn_elsewhere" ] || echo ", and frames")"
