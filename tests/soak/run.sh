#!/bin/bash
# The soak in a fresh play folder with the stand-in pictures and sounds: BIN_DIR FRAMES SEED...
# Seeds run side by side; each prints its own counts.
set -u
BIN_DIR=$1
FRAMES=$2
shift 2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT TERM  # killed (a timeout) it still removes its files
export XDG_RUNTIME_DIR="$WORK" ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
pids=()
for seed in "$@"; do
    mkdir -p "$WORK/play-$seed"
    "$BIN_DIR/make_assets" "$WORK/play-$seed" >/dev/null || { echo "FAIL: make_assets"; exit 1; }
    # Even seeds play a veteran's save: every stage open, ten copies of every skill and ten slots
    # dealt from the seed, so decks of every kind meet; odd seeds start from nothing.
    if [ $((seed % 2)) -eq 0 ]; then
        RANDOM=$seed
        slots=""
        # every other veteran also holds the skills that pick a slot or work on the lists, which a
        # dealt deck seldom holds
        [ $((seed % 4)) -eq 2 ] && slots="283435644840"
        # (drawn in this shell: a subshell would reseed RANDOM)
        while [ ${#slots} -lt 20 ]; do printf -v id '%02d' $((RANDOM % 64 + 1)); slots+=$id; done
        printf '%s18:1%s' "$slots" "$(printf ':%.0s' $(seq 64))" >"$WORK/play-$seed/hako.txt"
    fi
    "$BIN_DIR/soak" "$FRAMES" "$seed" "$WORK/play-$seed" >"$WORK/out-$seed" 2>&1 &
    pids+=($!)
done
rc=0
i=0
for seed in "$@"; do
    wait "${pids[$i]}" || rc=1
    cat "$WORK/out-$seed"
    i=$((i + 1))
done
# The sums over every seed: frames by scene, and the phases no seed reached.
cat "$WORK"/out-* | awk -v require="${SOAK_REQUIRE_ALL_SCENES:-}" '
    /^soak: / { frames += $2; for (k = 1; k < NF; k++) if ($(k + 1) == "saves" && $(k + 2) == "checked") saves += $k }
    /^frames by scene:/ {
        line = substr($0, length("frames by scene:") + 1)
        n = split(line, w, "  ")
        for (k = 1; k <= n; k++) if (w[k] != "") {
            m = split(w[k], p, " "); count = p[m]; name = w[k]; sub(" [0-9]+$", "", name)
            scene[name] += count
        }
    }
    /^phases never reached:/ {
        seeds++
        for (k = 4; k <= NF; k++) missed[$k]++
    }
    END {
        printf "all seeds: %d frames, %d saves checked;", frames, saves
        for (s in scene) printf "  %s %d", s, scene[s]
        printf "\nphases no seed reached:"
        for (ph in missed) if (missed[ph] == seeds) printf " %s", ph
        printf "\n"
        split("battle|stage map|box|reward|stage intro", want, "|")
        bad = 0
        for (k in want) if (!(want[k] in scene)) { printf "no seed reached the %s\n", want[k]; bad = 1 }
        # Every run of some length leaves the box or wins; one whose saves were never seen checked nothing.
        if (saves == 0) { printf "no seed checked a save\n"; exit 1 }
        exit (require != "" && bad)
    }' || rc=1
exit $rc
