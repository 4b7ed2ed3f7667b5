#!/usr/bin/env bash
# tour.sh BIN_DIR OUT_DIR: plays both programs headless on freshly generated assets and keeps
# screenshots of cardbattle's loading screen and stage map and of storyscene's rows, to look at the
# pictures as a player sees them. OUT_DIR/stage-map.png and OUT_DIR/storyscene.png are the README's.
set -euo pipefail
bin=$1 out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/play" "$work/shots"
"$bin/make_assets" "$work/play" >/dev/null
# A player who has reached the extra stage, so that every plaque shows.
printf '%s' "0102030405060708091017:" >"$work/play/hako.txt"
printf '%065d' 0 | tr 0 1 >>"$work/play/hako.txt"

export XDG_RUNTIME_DIR=$work KIT_HEADLESS=1 KIT_SEED=5 KIT_LOCAL_TIME="2026-03-04 10:20:30"
unset KIT_FRAME_LOG KIT_SOUND_LOG KIT_FRAMES

# cardbattle: the loading screen (presents 0-6), then the map with the pointer on a few plaques.
cat >"$work/map.txt" <<'EOF'
10 110 150 0
40 400 250 0
70 110 350 0
100 40 150 0
130 200 450 0
150 quit
EOF
(cd "$work/play" && KIT_REPLAY="$work/map.txt" KIT_SHOT_DIR="$work/shots" KIT_SHOTS=0,3,6,35,65,95,125,145 \
  "$bin/cardbattle" 2>/dev/null)
for f in "$work/shots"/frame-*.png; do cp "$f" "$out/cardbattle-$(basename "$f")"; done
cp "$work/shots/frame-000065.png" "$out/stage-map.png"
rm -f "$work/shots"/*

# storyscene: one press every 20 frames, through all twenty rows to the status display.
: >"$work/story.txt"
for i in $(seq 1 21); do printf '%d 300 200 1\n%d 300 200 0\n' $((i * 20)) $((i * 20 + 5)) >>"$work/story.txt"; done
echo "450 quit" >>"$work/story.txt"
shots=$(seq -s, 10 20 440)
(cd "$work/play" && KIT_REPLAY="$work/story.txt" KIT_SHOT_DIR="$work/shots" KIT_SHOTS="$shots" \
  "$bin/storyscene" 2>/dev/null)
for f in "$work/shots"/frame-*.png; do cp "$f" "$out/storyscene-$(basename "$f")"; done
cp "$work/shots/frame-000130.png" "$out/storyscene.png"
echo "tour: screenshots in $out"
