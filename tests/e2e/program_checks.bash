# Checks every program must pass, for the end-to-end scripts (sourced, not run). They use the
# caller's fail, WORK and BIN_DIR.

# wait_for PID COMMAND...: runs COMMAND every tenth of a second until it succeeds; fails once PID
# has ended without it, or after HANG_SECONDS (600), which only a hang reaches: a slow machine
# only waits longer.
wait_for() {
    local pid=$1 deadline=$((SECONDS + ${HANG_SECONDS:-600}))
    shift
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || { "$@"; return; }
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# skip WHY: the check cannot run here (install-deps left a package out that the archive lacks);
# CTest counts the exit code as a skip. The checks before it have passed.
skip() {
    echo "SKIP: $*"
    exit 77
}

# on_display COMMAND...: runs it on a virtual X display of its own. The server must not reset
# when its last client leaves (a window opened in that moment fails to connect), and SDL must not
# then fall back to its offscreen driver, where no window would ever appear.
# xvfb-run hands its authority file to Xvfb unquoted: under a TMPDIR with a space in its path no
# client could connect, so xvfb-run alone gets /tmp then; COMMAND keeps the caller's TMPDIR.
on_display() {
    command -v xvfb-run >/dev/null || skip "xvfb-run is not installed (xvfb), so the checks in a real window cannot run"
    local tmp=${TMPDIR:-/tmp} keep=()
    case $tmp in *[[:space:]]*) tmp=/tmp ;; esac
    [ -z "${TMPDIR+set}" ] || keep=(TMPDIR="$TMPDIR")
    TMPDIR=$tmp SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" env "${keep[@]}" "$@"
}

# check_exits PROGRAM DIR: Escape ends it after the frame's present, a closed window before it;
# both exit 0.
check_exits() {
    local prog=$1 dir=$2 rc
    printf '0 0 0 0\n30 5 5 0 1\n' >"$WORK/escape.txt"
    (cd "$dir" && KIT_REPLAY="$WORK/escape.txt" KIT_FRAMES=1000 KIT_FRAME_LOG="$WORK/escape.frames" "$prog" 2>/dev/null)
    rc=$?
    [ $rc -eq 0 ] || fail "Escape: exit $rc"
    # The key is down from the pump of present 29 on, which the Escape test right after it reads.
    [ "$(tail -1 "$WORK/escape.frames" | cut -d' ' -f1)" = 29 ] || fail "Escape did not end it at present 29"
    printf '25 quit\n' >"$WORK/quit.txt"
    (cd "$dir" && KIT_REPLAY="$WORK/quit.txt" KIT_FRAMES=1000 KIT_FRAME_LOG="$WORK/quit.frames" "$prog" 2>/dev/null)
    rc=$?
    [ $rc -eq 0 ] || fail "closing the window: exit $rc"
    [ "$(wc -l <"$WORK/quit.frames")" -eq 25 ] || fail "closing at present 25 made $(wc -l <"$WORK/quit.frames") presents"
}

# check_one_copy PROGRAM DIR TITLE: in a real window on a virtual display, a second copy and a
# window of the same title are refused with -1 while the first runs; closed, the first ends with 0.
check_one_copy() {
    PROG=$1 DIR=$2 TITLE=$3 WORK=$WORK BIN_DIR=$BIN_DIR CHECKS=${BASH_SOURCE[0]} on_display bash -c '
        set -u
        source "$CHECKS"
        unset KIT_HEADLESS KIT_FRAMES
        export SDL_AUDIODRIVER=dummy
        cd "$DIR"
        # It runs until the checks close it (SDL turns SIGTERM into a closed window).
        KIT_FRAME_LOG="$WORK/first.frames" "$PROG" 2>"$WORK/first.err" &
        pid=$!
        wait_for $pid test -s "$WORK/first.frames" ||
            { kill $pid; cat "$WORK/first.err"; echo "FAIL: the first copy did not start"; exit 1; }
        KIT_FRAMES=5 "$PROG" 2>"$WORK/second.err"
        rc=$?
        [ $rc -eq 255 ] || { kill $pid; echo "FAIL: a second copy exited $rc, not -1"; exit 1; }
        grep -q "another copy" "$WORK/second.err" || { kill $pid; echo "FAIL: the second copy was not refused for the lock"; exit 1; }
        # The lock goes by the window title, so a window of that exact title is refused too.
        KIT_FRAMES=5 "$BIN_DIR/kit_window_probe" "$TITLE" >/dev/null 2>&1
        rc=$?
        [ $rc -eq 255 ] || { kill $pid; echo "FAIL: the title is not \"$TITLE\" (a window of that title exited $rc)"; exit 1; }
        kill -TERM $pid
        wait $pid
        rc=$?
        [ $rc -eq 0 ] || { cat "$WORK/first.err"; echo "FAIL: the first copy exited $rc"; exit 1; }
    ' || fail "one copy at a time"
}
