#!/usr/bin/env bash
# sound_long_tunes.sh BIN PLAY: the game with a 10- and a 20-minute tune as m1.mp3, the map's tune,
# beside the stand-in of PLAY (a play folder): headless start-up to frame 8, and the peak memory
# in a window under Xvfb once the mixer has played the tune through. The tunes are made in a
# folder of its own under $TMPDIR, removed at the end and when the run is stopped.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: sound_long_tunes.sh BIN PLAY" >&2; exit 2; }
bin=$(cd "$1" && pwd) play=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/k2-long-tunes-XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

folders=("stand-in" "10 min" "20 min")
for f in "${folders[@]}"; do
  cp -R "$play/." "$work/$f"
  rm -f "$work/$f"/hako.*  # each starts from no save, as the stand-in's does
done
"$bin/sound_long_tunes" tune "$work/10 min/m1.mp3" 600
"$bin/sound_long_tunes" tune "$work/20 min/m1.mp3" 1200

cd "$work"
echo "long tunes as m1.mp3: headless start-up to frame 8 (KIT_HEADLESS=1 KIT_FRAMES=8), medians of 5"
"$bin/sound_long_tunes" start "$bin/cardbattle" 5 "${folders[@]}"

echo "long tunes as m1.mp3: peak memory in a window under Xvfb once the mixer has played the tune through"
echo "  (SDL's disk driver with no delay between its buffers, into a pipe the benchmark counts)"
if ! command -v xvfb-run >/dev/null; then
  echo "  not measured: xvfb-run is not installed (xvfb)"
  exit 0
fi
# xvfb-run hands its authority file to Xvfb unquoted: under a TMPDIR with a space it gets /tmp.
tmp=${TMPDIR:-/tmp} keep=()
case $tmp in *[[:space:]]*) tmp=/tmp ;; esac
[ -z "${TMPDIR+set}" ] || keep=(TMPDIR="$TMPDIR")
TMPDIR=$tmp SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" env "${keep[@]}" \
  "$bin/sound_long_tunes" window "$bin/cardbattle" "${folders[@]}"
