#!/bin/bash
# The suites' own files: under a TMPDIR whose path has spaces, quotes and Japanese letters the
# suites that make files pass and leave it as they found it, and a set-up that cannot make its files
# (a TMPDIR that is not there) fails its tests, never skips them.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
needs kit_tests game_tests
# The tests that write files: generated assets, screenshots, logs, pictures and saves.
kit_filter='Assets.*:Core.*:Images.*:ReplayRun.*:TextWithoutFonts.*'
game_filter='BattleScreenTest.*:StartUp.*:SaveFile.*:BoxTest.*:FrameHead.*:Reward.*:ListEffectTest.*:HitRulesTest.*'

# 1. An awkward TMPDIR: they pass, and nothing of theirs is left in it.
tmp="$WORK/tmp dir/ゲーム's \"tmp\""
mkdir -p "$tmp"
TMPDIR=$tmp "$BIN_DIR/kit_tests" --gtest_filter="$kit_filter" >"$WORK/kit.out" 2>&1 ||
    { rc=$?; tail -30 "$WORK/kit.out"; fail "the kit's tests under that TMPDIR: exit $rc"; }
TMPDIR=$tmp "$BIN_DIR/game_tests" --gtest_filter="$game_filter" >"$WORK/game.out" 2>&1 ||
    { rc=$?; tail -30 "$WORK/game.out"; fail "the game's tests under that TMPDIR: exit $rc"; }
[ -z "$(ls -A "$tmp")" ] || fail "the suites left $(ls -A "$tmp" | head -3 | tr '\n' ' ')in TMPDIR"

# 2. A TMPDIR that is not there: the generated files cannot be made, and every test that needs
# them fails.
TMPDIR="$WORK/not there" "$BIN_DIR/kit_tests" --gtest_filter='Assets.*' >"$WORK/none.out" 2>&1
rc=$?
[ $rc -ne 0 ] || { tail -20 "$WORK/none.out"; fail "the asset tests passed without their files"; }
! grep -q '^\[  SKIPPED \]' "$WORK/none.out" || { grep SKIPPED "$WORK/none.out"; fail "a failed set-up skipped tests"; }
grep -q '^\[  FAILED  \] Assets\.' "$WORK/none.out" || { tail -20 "$WORK/none.out"; fail "no asset test failed"; }
echo "suite scratch: ok"
