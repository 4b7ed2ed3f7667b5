#!/usr/bin/env bash
# Every command block of docs/*.md, run as written: each in a fresh copy of the checkout whose play
# build is in place (build/bin and play/, as after a `make run`), from its top folder, with `bash -e`.
# A block passes when it exits 0 and, but for a slow one, the kit named no problem (`kit: ...` on
# standard error) but the want of a sound card. (The slow blocks are make's own targets, which
# fail for themselves, and the fuzzers feed the kit damaged files on purpose.)
#
# A command block is an indented code block or a fenced one tagged sh, bash or shell; a fence with
# any other tag (```text) or none is not. An HTML comment on a line of its own just above a block
# (a blank line between them is allowed) marks it:
#   <!-- slow -->      minutes long (make soak, make fuzz, make bench): `make test` checks its
#                      syntax alone, `make test-docs` (DOCS_SLOW=1) runs it too;
#   <!-- window N -->  opens a window: it runs under Xvfb, and the window is closed after N frames,
#                      as its player would close it (KIT_FRAMES=N).
# A block never writes fixed names in the shared /tmp: its files go in a folder of `mktemp -d`.
# Usage: docs_commands.sh BIN_DIR SOURCE_DIR
set -u
BIN_DIR=$1
SOURCE_DIR=$2
# CMake builds in no folder whose path holds a backslash, a double quote, a semicolon, a square
# bracket or a bar (scripts/cmake-build), and xvfb-run hands Xvfb its authority file unquoted, so
# no client connects under a TMPDIR with a space: under such a TMPDIR the copies, and the blocks'
# TMPDIR, go in /tmp.
case ${TMPDIR:-/tmp} in
  *[[:space:]]* | *[]\\\"\;[\|]*) WORK=$(TMPDIR=/tmp mktemp -d) ;;
  *) WORK=$(mktemp -d) ;;
esac
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT TERM  # killed (a timeout) it still removes its files
fail() { echo "FAIL: $*"; exit 1; }

# blocks DOC OUT: writes each command block of DOC as OUT/N.sh, and OUT/N.info as "LINE MARK...".
blocks() {
  awk -v out="$2" '
    function start(kind) { n++; body = ""; inblock = kind; first = NR; info = mark; mark = "" }
    function finish() {
      sub(/\n+$/, "", body)
      printf "%s", body "\n" >(out "/" n ".sh"); close(out "/" n ".sh")
      print first, info >(out "/" n ".info"); close(out "/" n ".info")
      inblock = ""
    }
    inblock == "fence" { if ($0 ~ /^ ? ? ?(```|~~~)/) finish(); else body = body $0 "\n"; next }
    skipping { if ($0 ~ /^ ? ? ?(```|~~~)/) skipping = 0; next }
    inblock == "indent" {
      if ($0 ~ /^(    |\t)/) { sub(/^(    |\t)/, ""); body = body $0 "\n"; next }
      if ($0 ~ /^[ \t]*$/) { body = body "\n"; next }
      finish()
    }
    /^ ? ? ?(```|~~~)/ {
      tag = $0; sub(/^ *(```|~~~)[ \t]*/, "", tag); sub(/[ \t{].*/, "", tag)
      if (tag == "sh" || tag == "bash" || tag == "shell") start("fence"); else { skipping = 1; mark = "" }
      prev_blank = 0; next
    }
    /^(    |\t)/ && prev_blank { start("indent"); sub(/^(    |\t)/, ""); body = $0 "\n"; next }
    /^[ \t]*<!--.*-->[ \t]*$/ { mark = $0; gsub(/^[ \t]*<!--[ \t]*|[ \t]*-->[ \t]*$/, "", mark); prev_blank = 0; next }
    /^[ \t]*$/ { prev_blank = 1; next }
    { prev_blank = 0; mark = "" }
    END { if (inblock != "") finish() }
  ' "$1"
}

# The reader of the blocks, on a page that holds each kind once.
mkdir "$WORK/fixture"
cat >"$WORK/fixture/page.md" <<'PAGE'
Text before.

    echo indented
      echo its second line

    echo after a blank line in it
A paragraph.

```text
    not a command
```

<!-- window 9 -->
```sh
echo fenced
```

```
echo untagged
```

- a list item
  with a line
PAGE
blocks "$WORK/fixture/page.md" "$WORK/fixture"
[ "$(cat "$WORK/fixture/1.sh")" = $'echo indented\n  echo its second line\n\necho after a blank line in it' ] &&
  [ "$(cat "$WORK/fixture/1.info")" = "3 " ] && [ "$(cat "$WORK/fixture/2.sh")" = "echo fenced" ] &&
  [ "$(cat "$WORK/fixture/2.info")" = "14 window 9" ] && [ ! -e "$WORK/fixture/3.sh" ] ||
  fail "the blocks of a page were not read as written: $(head -n 20 "$WORK/fixture"/*)"

# The checkout as a reader has it after `make run`: the sources, the programs in build/bin and
# the generated pictures and sounds in play/.
template="$WORK/checkout"
mkdir -p "$template/build/bin"
tar -C "$SOURCE_DIR" --exclude=./build --exclude=./play --exclude=./.git -cf - . | tar -C "$template" -xf - ||
  fail "copying the checkout"
for prog in cardbattle storyscene make_assets; do
  cp "$BIN_DIR/$prog" "$template/build/bin/" || fail "missing $BIN_DIR/$prog"
done
(cd "$template" && bash scripts/prepare-play build play) || fail "the play folder could not be made"

# This runs inside ctest, perhaps inside a make of its own: none of that one's flags or settings.
unset MAKEFLAGS MFLAGS MAKELEVEL DISPLAY WAYLAND_DISPLAY "${!KIT_@}"
ran=0 skipped=0
for doc in "$SOURCE_DIR"/docs/*.md; do
  [ -f "$doc" ] || fail "no page in $SOURCE_DIR/docs"
  name=docs/${doc##*/}
  found="$WORK/blocks/${doc##*/}"
  mkdir -p "$found"
  blocks "$doc" "$found"
  for info in "$found"/*.info; do
    [ -e "$info" ] || continue
    block=${info%.info}.sh
    read -r line marks <"$info"
    where="$name:$line"
    ! grep -q '/tmp/' "$block" || fail "$where writes fixed names in the shared /tmp"
    bash -n "$block" 2>"$WORK/syntax" || fail "$where is no shell command: $(cat "$WORK/syntax")"
    slow='' frames=''
    read -ra words <<<"$marks"
    set -- "${words[@]}"
    while [ $# -gt 0 ]; do
      case $1 in
        slow) slow=1 ;;
        window) [[ ${2:-} =~ ^[0-9]+$ ]] || fail "$where: window wants a number of frames"; frames=$2; shift ;;
        *) fail "$where has a mark this test does not know: $marks" ;;
      esac
      shift
    done
    if [ -n "$slow" ] && [ "${DOCS_SLOW:-}" != 1 ]; then
      skipped=$((skipped + 1))
      continue
    fi
    echo "$where"
    run="$WORK/run"
    cp -a "$template" "$run" || fail "copying the checkout for $where"
    mkdir -p "$WORK/home" "$WORK/tmp"
    runner=(env HOME="$WORK/home" TMPDIR="$WORK/tmp" XDG_RUNTIME_DIR="$WORK/tmp")
    if [ -n "$frames" ]; then
      command -v xvfb-run >/dev/null || fail "xvfb-run is not installed, and $where opens a window"
      # No sound card here, where a reader has one: SDL's silent driver stands in. The server must
      # not reset when a client leaves (tests/e2e/program_checks.bash says why).
      runner+=(KIT_FRAMES="$frames" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
        xvfb-run -a -s "-screen 0 1024x768x24 -noreset")
    fi
    (cd "$run" && "${runner[@]}" bash -e "$block") >"$WORK/out" 2>"$WORK/err"
    rc=$?
    # The kit names what it misses (a picture, a font, a value it cannot read), and the game goes
    # on; the sound card is the machine's, not the block's.
    complaint=
    [ -n "$slow" ] || complaint=$(grep '^kit: ' "$WORK/err" | grep -v '^kit: no audio device' | head -n 5)
    if [ $rc -ne 0 ] || [ -n "$complaint" ]; then
      echo "--- $where (exit $rc):"; cat "$block"
      echo "--- said (the end):"; tail -n 40 "$WORK/out"; tail -n 40 "$WORK/err"
      [ -z "$complaint" ] || printf -- '--- the kit named:\n%s\n' "$complaint"
      fail "$where does not run as written"
    fi
    rm -rf "$run" "$WORK/home" "$WORK/tmp"
    ran=$((ran + 1))
  done
done
echo "docs commands: ok ($ran run, $skipped slow ones checked for syntax alone)"
