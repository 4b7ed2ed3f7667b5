#!/usr/bin/env bash
# The kit's files that need no SDL compile for arm64 (Debian's cross g++, from install-deps, or on
# arm64 the machine's own): nothing x86-only may leak out of the SIMD files' guards.
# Usage: kit_arm64.sh SRC_DIR
set -euo pipefail
src=$1
cxx=aarch64-linux-gnu-g++
case $(g++ -dumpmachine 2>/dev/null) in aarch64-*) cxx=g++ ;; esac
# install-deps leaves the cross g++ out where the archive has none: the check cannot run, so it skips
# (CMake's SKIP_RETURN_CODE).
command -v "$cxx" >/dev/null || {
  echo "SKIP: $cxx is not installed (make test installs it where the archive has it), so the arm64 build cannot be checked"
  exit 77
}
checked=0 failed=()
for f in "$src"/platform/*.cpp; do
  # The SDL files need SDL's arm64 headers, which the cross compiler has not got.
  grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' "$f" && continue
  checked=$((checked + 1))
  if ! "$cxx" -std=c++17 -Wall -Wextra -Werror -O1 -I "$src/platform" -c "$f" -o /dev/null; then
    failed+=("$(basename "$f")")
  fi
done
[ "$checked" -gt 0 ] || { echo "FAIL: no SDL-free kit file found in $src/platform" >&2; exit 1; }
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAIL: these kit files do not compile for arm64: ${failed[*]}" >&2
  exit 1
fi
echo "arm64: $checked SDL-free kit files compile"
