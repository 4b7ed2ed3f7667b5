# The start every end-to-end script shares (sourced first, not run; the script is run as
# SCRIPT BIN_DIR SOURCE_DIR): BIN_DIR and SOURCE_DIR, a WORK folder of its own that goes at the end
# and when the script is killed (a timeout), fail, the test pictures and the program checks, the
# one-copy locks in WORK so parallel tests never lock each other out, and a kit that none of the
# caller's KIT_* variables reach: headless, until a script says otherwise.
set -u
# Absolute, as the scripts change folders.
absolute() { case $1 in /* | '') printf '%s' "$1" ;; *) printf '%s' "$PWD/$1" ;; esac; }
BIN_DIR=$(absolute "${1-}")
SOURCE_DIR=$(absolute "${2-}")
# WORK_UNDER, set before sourcing, puts it elsewhere than under TMPDIR.
WORK=$(mktemp -d ${WORK_UNDER:+-p "$WORK_UNDER"}) || { echo "FAIL: no folder of its own under ${WORK_UNDER:-${TMPDIR:-/tmp}}"; exit 1; }
# A test may leave a folder read-only; the end still removes it.
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT TERM
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/test_pictures.bash"
source "$(dirname "${BASH_SOURCE[0]}")/program_checks.bash"

export XDG_RUNTIME_DIR="$WORK"
while read -r name; do unset "$name"; done < <(compgen -e | grep '^KIT_')
export KIT_HEADLESS=1

# needs PROGRAM...: the script cannot run without these in BIN_DIR.
needs() {
    local p
    for p; do [ -x "$BIN_DIR/$p" ] || { echo "missing $BIN_DIR/$p"; exit 1; }; done
}
