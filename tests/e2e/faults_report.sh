#!/bin/bash
# faults.sh's own failure messages name the game's exit status, not that of the command that showed
# its log: run against a stand-in game that fails the read-only save with 3, it must say "exit 3".
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"

# The stand-ins: make_assets makes one picture for each program and lists them in its manifest; the
# game passes the read-only folder (saying that it did not save, as the real one does) and exits 3
# in the read-only save's folder.
mkdir "$WORK/bin"
cat >"$WORK/bin/make_assets" <<'MAKER'
#!/bin/bash
mkdir -p "$1" && : >"$1/a.bmp" && : >"$1/gazou.bmp" &&
    printf 'a.bmp cardbattle image -\ngazou.bmp storyscene image -\n' >"$1/.manifest"
MAKER
cat >"$WORK/bin/cardbattle" <<'GAME'
#!/bin/bash
echo "kit: hako.txt not saved: a stand-in" >&2
case ${PWD##*/} in rosave) echo "a line of its own log" >&2; exit 3 ;; esac
exit 0
GAME
chmod -R a+rX "$WORK"
chmod 755 "$WORK/bin/make_assets" "$WORK/bin/cardbattle"

bash "$SOURCE_DIR/tests/e2e/faults.sh" "$WORK/bin" "$SOURCE_DIR" >"$WORK/out" 2>&1
rc=$?
[ $rc -ne 0 ] || { cat "$WORK/out"; fail "faults.sh passed a game that fails"; }
grep -qx 'FAIL: a read-only save: exit 3' "$WORK/out" || { cat "$WORK/out"; fail "faults.sh did not report the game's exit status 3"; }
echo "faults report: ok"
