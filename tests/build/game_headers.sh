#!/usr/bin/env bash
# Each game file declares what it gives the others in a header of its own name, so a reader finds
# a function where its header's name says: every game/NAME.cpp but the entry point has game/NAME.h
# and includes it first (which also keeps each header whole by itself), and every function a game
# header declares is defined in the .cpp of the header's name.
# Usage: game_headers.sh SRC_DIR
# Only bash's own reading and matching: a process per file would make this take seconds.
set -uo pipefail
export LC_ALL=C
game=$1/game
failed=() sources=0 declared=0
# A declaration: a line at the left edge "TYPE NAME(ARGS);", maybe followed by a comment.
decl_re='^[A-Za-z_][^(=]*[ *&]([a-z_][a-z0-9_]*)\([^()]*\)( const)?;[[:space:]]*(//.*)?$'
not_decl_re='^(return|inline|constexpr|static|using|typedef)[[:space:]]'
# A definition: a line at the left edge that opens a parameter list.
def_re='^[A-Za-z_][^(=;]*[ *&:]([a-z_][a-z0-9_]*)\('
for cpp in "$game"/*.cpp; do
  [ -f "$cpp" ] || continue
  file=${cpp##*/} name=${file%.cpp}
  [ "$name" = main ] && continue
  sources=$((sources + 1))
  if [ ! -f "$game/$name.h" ]; then
    failed+=("game/$name.cpp has no game/$name.h")
    continue
  fi
  first=
  while IFS= read -r line; do
    if [[ $line == '#include'* ]]; then first=$line; break; fi
  done <"$cpp"
  [ "$first" = "#include \"$name.h\"" ] || failed+=("game/$name.cpp does not include \"$name.h\" first")
done
for h in "$game"/*.h; do
  [ -f "$h" ] || continue
  file=${h##*/} name=${file%.h}
  defined=" "
  if [ -f "$game/$name.cpp" ]; then
    while IFS= read -r line; do
      if [[ $line =~ $def_re ]]; then defined+="${BASH_REMATCH[1]} "; fi
    done <"$game/$name.cpp"
  fi
  while IFS= read -r line; do
    [[ $line =~ $not_decl_re ]] && continue
    [[ $line =~ $decl_re ]] || continue
    f=${BASH_REMATCH[1]}
    declared=$((declared + 1))
    [[ $defined == *" $f "* ]] || failed+=("game/$name.h declares $f(), which game/$name.cpp does not define")
  done <"$h"
done
if [ "$sources" -eq 0 ] || [ "$declared" -eq 0 ]; then
  echo "FAIL: no game sources or declarations found in $game" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "game headers: $sources files, $declared functions, each declared in its own file's header"
