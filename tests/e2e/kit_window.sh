#!/bin/bash
# The kit's real SDL window under a virtual X display: it opens at 640 x 480, presents frames
# no faster than 60 Hz, ends by KIT_FRAMES, a close or a signal with exit code 0, a second copy
# with the same title is refused while the first runs, ProcessMessage holds while the window is
# inactive and shows its last frame again while it holds, and a click within one frame counts.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs kit_window_probe
export CHECKS=$SOURCE_DIR/tests/e2e/program_checks.bash
PROBE="$BIN_DIR/kit_window_probe"
# The title's lock file (it outlives the lock) is in WORK, the runtime folder.
export PROBE WORK
# In a sanitizer build, X11 and D-Bus inside SDL leave allocations that are not ours to free.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# A title of its own, so parallel runs of this test do not lock each other out.
export TITLE="kit window probe $$"

command -v xwininfo >/dev/null || skip "xwininfo is not installed (x11-utils), so the kit's window cannot be checked"
on_display bash -c '
    set -u
    source "$CHECKS"
    unset KIT_HEADLESS KIT_REPLAY KIT_SHOTS KIT_SHOT_DIR KIT_FRAMES
    fail() { echo "FAIL: $*"; exit 1; }

    # 1. A short run: a few frames, exit 0, one frame log line per present.
    KIT_FRAMES=5 KIT_FRAME_LOG="$WORK/short.log" "$PROBE" "$TITLE" >"$WORK/short.out" 2>"$WORK/short.err"
    rc=$?
    [ $rc -eq 0 ] || { cat "$WORK/short.err"; fail "short run exited $rc"; }
    [ "$(cat "$WORK/short.out")" = 5 ] || fail "short run made $(cat "$WORK/short.out") frames, not 5"
    [ "$(wc -l <"$WORK/short.log")" -eq 5 ] || fail "frame log has $(wc -l <"$WORK/short.log") lines"

    # 2. A run in the background until it is closed: the window is there, the lock holds.
    start=$(date +%s%N)
    KIT_FRAME_LOG="$WORK/long.frames" "$PROBE" "$TITLE" >"$WORK/long.out" 2>"$WORK/long.err" &
    pid=$!
    window() { xwininfo -root -tree 2>/dev/null | grep -F "\"$TITLE\"" >"$WORK/tree"; }
    wait_for $pid window || { kill $pid; cat "$WORK/long.err"; fail "no window titled \"$TITLE\" appeared"; }
    grep -q "640x480" "$WORK/tree" || { cat "$WORK/tree"; kill $pid; fail "the window is not 640x480"; }
    KIT_FRAMES=5 "$PROBE" "$TITLE" >/dev/null 2>"$WORK/second.err"
    rc=$?
    [ $rc -eq 255 ] || { kill $pid; fail "a second copy with the same title exited $rc, not -1"; }
    grep -q "another copy" "$WORK/second.err" || fail "the refused copy logged nothing"
    # Enough frames to tell a pacer by, then a close: SIGTERM twice at once, as `timeout` and
    # systemd send it (to the process, then to its group), is one close.
    presented() { [ -s "$WORK/long.frames" ] && [ "$(wc -l <"$WORK/long.frames")" -ge 60 ]; }
    wait_for $pid presented || { kill $pid; fail "the window presented no 60 frames"; }
    kill -TERM $pid
    kill -TERM $pid
    wait $pid
    rc=$?
    end=$(date +%s%N)
    [ $rc -eq 0 ] || { cat "$WORK/long.err"; fail "the run closed exited $rc"; }
    # At 60 Hz a frame takes 16.7 ms at least, however slow the machine; a missing pacer would
    # make hundreds in each of these milliseconds.
    ms=$(( (end - start) / 1000000 )) frames=$(cat "$WORK/long.out")
    [ "$frames" -ge 60 ] || fail "the probe counted $frames frames, the log more"
    [ $((frames * 15)) -le $ms ] || fail "$frames frames in $ms ms: presents are not paced"

    # 3. Once the first copy has ended, the title is free again.
    KIT_FRAMES=2 "$PROBE" "$TITLE" >/dev/null 2>&1 || fail "the title stayed locked after the first copy ended"

    # 4. ProcessMessage holds while the window has lost its focus or is minimised, and a close
    # still ends it; a focus loss lets go of a held button.
    "$PROBE" --inactive "$TITLE" >"$WORK/inactive.out" 2>"$WORK/inactive.err"
    rc=$?
    [ $rc -eq 0 ] || { cat "$WORK/inactive.out" "$WORK/inactive.err"; fail "inactive window checks exited $rc"; }

    # 5. SIGHUP (the terminal closed) and SIGINT close the window as SIGTERM does.
    for sig in HUP INT; do
        rm -f "$WORK/sig.frames"
        env --default-signal=HUP,INT KIT_FRAME_LOG="$WORK/sig.frames" "$PROBE" "$TITLE" >/dev/null 2>"$WORK/sig.err" &
        pid=$!
        wait_for $pid test -s "$WORK/sig.frames" || { kill $pid; cat "$WORK/sig.err"; fail "SIG$sig: the window did not start"; }
        kill -$sig $pid
        wait $pid
        rc=$?
        [ $rc -eq 0 ] || { cat "$WORK/sig.err"; fail "SIG$sig: the window exited $rc, not as at a close"; }
    done

    # 6. A press and release that both come between two frames read as a press, once.
    "$PROBE" --click "$TITLE" >"$WORK/click.out" 2>"$WORK/click.err"
    rc=$?
    [ $rc -eq 0 ] || { cat "$WORK/click.out" "$WORK/click.err"; fail "click checks exited $rc"; }

    # 7. While it stands still (focus lost), the window painted over and exposed, resized, and
    # unmapped and mapped again shows its last frame again; a signal still ends the wait.
    "$PROBE" --standstill "$TITLE" >"$WORK/standstill.out" 2>"$WORK/standstill.err"
    rc=$?
    [ $rc -eq 0 ] || { cat "$WORK/standstill.out" "$WORK/standstill.err"; fail "standstill checks exited $rc"; }

    # 8. Without a display, and not headless, StartLibrary fails.
    env -u DISPLAY -u WAYLAND_DISPLAY KIT_FRAMES=2 "$PROBE" "$TITLE" >/dev/null 2>"$WORK/nodisplay.err"
    rc=$?
    [ $rc -eq 255 ] || fail "without a display the probe exited $rc, not -1"
    echo "ok"
'
