#!/usr/bin/env bash
# sound_long_tunes.sh BIN PLAY: the game with a 10- and a 20-minute tune as m1.mp3, the map's tune,
# beside the stand-in of PLAY (a play folder): headless start-up to frame 8, and the peak memory
# in a window under Xvfb once the mixer has played the tune through. The tunes are made in a
# folder of its own under $TMPDIR, removed at the end and when the run is stopped.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: sound_long_tunes.sh BIN PLAY" >&2; exit 2; }
bin=$(cd "$1" && pwd) play=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/k2-long-tunes-XXXXXX")
xvfb=
trap '[ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }; rm -rf "$work"' EXIT
# Each step runs as a job of its own (a process group: the benchmark and the games it starts), so
# a stopped run ends the step at once, not after it.
set -m
step=
run() {
  local rc=0
  "$@" &
  step=$!
  wait "$step" || rc=$?
  step=
  return "$rc"
}
stop() {
  if [ -n "$step" ]; then
    kill -TERM -- "-$step" 2>/dev/null || true
    wait "$step" 2>/dev/null || true
  fi
  exit "$1"
}
trap 'stop 129' HUP
trap 'stop 130' INT
trap 'stop 143' TERM

folders=("stand-in" "10 min" "20 min")
for f in "${folders[@]}"; do
  cp -R "$play/." "$work/$f"
  rm -f "$work/$f"/hako.*  # each starts from no save, as the stand-in's does
done
run "$bin/sound_long_tunes" tune "$work/10 min/m1.mp3" 600
run "$bin/sound_long_tunes" tune "$work/20 min/m1.mp3" 1200

cd "$work"
echo "long tunes as m1.mp3: headless start-up to frame 8 (KIT_HEADLESS=1 KIT_FRAMES=8), medians of 5"
run "$bin/sound_long_tunes" start "$bin/cardbattle" 5 "${folders[@]}"

echo "long tunes as m1.mp3: peak memory in a window under Xvfb once the mixer has played the tune through"
echo "  (SDL's disk driver with no delay between its buffers, into a pipe the benchmark counts)"
if ! command -v Xvfb >/dev/null; then
  echo "  not measured: Xvfb is not installed (xvfb)"
  exit 0
fi
# An X server of the run's own on a free display, which it names on the descriptor once it takes
# clients; local clients need no authority file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
until [ -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "  not measured: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display") SDL_VIDEODRIVER=x11 run "$bin/sound_long_tunes" window "$bin/cardbattle" "${folders[@]}"
