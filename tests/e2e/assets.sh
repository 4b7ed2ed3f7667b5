#!/usr/bin/env bash
# The generated assets: every file, the same bytes on every run, tunes that loop cleanly; and
# copy-assets, which must never overwrite the player's own files or save. How long the generation
# takes is shown, not judged: `make bench` has it.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
set -eo pipefail
bin=$BIN_DIR src=$SOURCE_DIR tmp=$WORK

TIMEFORMAT="make_assets: %U s of processor time, %R s in all"
{ time "$bin/make_assets" "$tmp/one" 2>"$tmp/err" >/dev/null; } 2>"$tmp/took" || { cat "$tmp/err"; fail "make_assets failed"; }
tail -1 "$tmp/took"
"$bin/make_assets" "$tmp/two" || fail "second run failed"
# The manifest names every file written, and only those; its names are the rest of this test's.
[ -s "$tmp/one/.manifest" ] || fail "no manifest written"
files=$(awk '!/^#/ { print $1 }' "$tmp/one/.manifest")
tunes=$(awk '!/^#/ && $3 == "tune" { print $1 }' "$tmp/one/.manifest")
[ -n "$files" ] && [ -n "$tunes" ] || fail "the manifest names no files or no tunes"
for f in $files; do
  [ -s "$tmp/one/$f" ] || fail "$f not written"
done
[ "$(cd "$tmp/one" && ls -A | grep -vx '\.manifest' | sort)" = "$(sort <<<"$files")" ] ||
  fail "the files written are not the manifest's: $(cd "$tmp/one" && ls -A | tr '\n' ' ')"
diff -r "$tmp/one" "$tmp/two" >/dev/null || fail "two runs wrote different bytes"

# Tunes: 20 to 40 s, full scale, and no step where the end runs into the start.
for tune in $tunes; do
  "$bin/make_assets" --probe "$tmp/one/$tune" >"$tmp/$tune.txt" || fail "$tune does not decode"
  val() { awk -v k="$1" '$1 == k { print $2 }' "$tmp/$tune.txt"; }
  awk -v s="$(val seconds)" 'BEGIN { exit !(s >= 20 && s <= 40) }' || fail "$tune lasts $(val seconds) s"
  awk -v p="$(val peak)" 'BEGIN { exit !(p >= 0.7) }' || fail "$tune peaks at $(val peak)"
  [ "$(val rate)" = 44100 ] || fail "$tune at $(val rate) Hz"
  awk -v s="$(val seam_step)" -v t="$(val typical_step)" 'BEGIN { exit !(s < 0.02 && s < 3 * t) }' ||
    fail "$tune: step $(val seam_step) at the loop seam"
done

# copy-assets: a fresh play folder gets everything.
play=$tmp/play
bash "$src/scripts/copy-assets" "$tmp/one" "$play"
for f in $files; do
  cmp -s "$tmp/one/$f" "$play/$f" || fail "$f not copied"
done
[ ! -e "$play/.manifest" ] || fail "the manifest was copied into the play folder"

# The player's own picture, a file put there before we ever generated one, and the save.
printf 'mine' >"$play/a.bmp"
printf '1\n2\n' >"$play/hako.txt"
: >"$play/hako.dat"
mkdir -p "$tmp/play2"
printf 'theirs' >"$tmp/play2/b.bmp"
# A rebuild that changes two pictures and one sound, seconds after the last copy (copy-assets goes
# by the files' times, which may not tell apart two writes in the same few milliseconds).
touch -d '1 minute ago' "$play/.generated"
cp -r "$tmp/one" "$tmp/new"
for f in a.bmp c.bmp hit06.wav; do printf 'x' >>"$tmp/new/$f"; done
printf 'not ours' >"$tmp/new/hako.txt"
bash "$src/scripts/copy-assets" "$tmp/new" "$play" 2>/dev/null
[ "$(cat "$play/a.bmp")" = mine ] || fail "the player's a.bmp was overwritten"
[ "$(cat "$play/hako.txt")" = "$(printf '1\n2\n')" ] || fail "the save file was overwritten"
[ -e "$play/hako.dat" ] && [ ! -s "$play/hako.dat" ] || fail "hako.dat changed"
cmp -s "$tmp/new/c.bmp" "$play/c.bmp" || fail "our own c.bmp was not updated"
cmp -s "$tmp/new/hit06.wav" "$play/hit06.wav" || fail "our own hit06.wav was not updated"
cmp -s "$tmp/one/b.bmp" "$play/b.bmp" || fail "an unchanged b.bmp changed"
# And once more: still the player's, still nothing lost.
bash "$src/scripts/copy-assets" "$tmp/new" "$play" 2>/dev/null
[ "$(cat "$play/a.bmp")" = mine ] || fail "the player's a.bmp was overwritten on the second run"
# A player who deletes their own file gets ours back.
rm "$play/a.bmp"
bash "$src/scripts/copy-assets" "$tmp/new" "$play" 2>/dev/null
cmp -s "$tmp/new/a.bmp" "$play/a.bmp" || fail "a deleted a.bmp was not restored"

bash "$src/scripts/copy-assets" "$tmp/one" "$tmp/play2" 2>/dev/null
[ "$(cat "$tmp/play2/b.bmp")" = theirs ] || fail "a file that was there first was overwritten"
cmp -s "$tmp/one/c.bmp" "$tmp/play2/c.bmp" || fail "c.bmp not copied beside the player's file"
echo "assets: ok"
