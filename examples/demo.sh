#!/usr/bin/env bash
# One whole turn of the example match, phase by phase: builds Riftlane, writes
# the example match into a temporary folder and runs
#   riftlane /s, the host stand-in's orders step, riftlane /b,
#   the host stand-in's movement, riftlane /a,
# showing each phase's screen, then the players' messages, decoded, and
# every ship's request and outcome.
#
# Usage: examples/demo.sh [--keep]
#   --keep  keep the temporary match folder and print its path
# RIFTLANE_BUILD_DIR=<dir> uses the programs of an existing build instead of
# building with the default preset.
set -euo pipefail
cd "$(dirname "$0")/.."

keep=0
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "demo.sh: unknown argument '$arg'" >&2; exit 2 ;;
  esac
done

banner() { printf '\n\033[1m=== %s\033[0m\n' "$*"; }
[ -t 1 ] || banner() { printf '\n=== %s\n' "$*"; }

bin="${RIFTLANE_BUILD_DIR:-}"
if [ -z "$bin" ]; then
  # Only the four programs the demo runs, not the test suite.
  targets=(riftlane riftlane-show riftlane-make-example riftlane-host-standin)
  banner "Building Riftlane (cmake --preset default && cmake --build --preset default --target ${targets[*]})"
  log=$(mktemp)
  if ! { cmake --preset default && cmake --build --preset default --target "${targets[@]}"; } \
    >"$log" 2>&1; then
    cat "$log"; rm -f "$log"; exit 1
  fi
  tail -n 1 "$log"; rm -f "$log"
  bin=build/default
fi

match=$(mktemp -d "${TMPDIR:-/tmp}/riftlane-demo-XXXXXX")
if [ "$keep" -eq 1 ]; then
  trap 'echo; echo "The match folder is kept: $match/"' EXIT
else
  trap 'rm -rf "$match"' EXIT
fi
"$bin/riftlane-make-example" "$match/"
banner "The example match: 8 ships of races 1, 4 and 7, 12 wormholes, 7 starbases"
ls "$match"

# Riftlane waits up to 30 seconds for a key after an error; standard input at
# its end ends that wait at once. Not `echo |`: a run that ends before reading
# the byte kills echo with SIGPIPE, and pipefail then fails the demo with 141.
riftlane() { "$bin/riftlane" "$@" </dev/null; }

banner "1. riftlane /s  (before the host runs the turn: select this turn's wormholes)"
riftlane /s "$match/"
banner "   riftlane-show: the wormholes Riftlane selected"
"$bin/riftlane-show" "$match/" wormholes

banner "2. host stand-in: the host applies the players' turn files to Ship.Hst"
"$bin/riftlane-host-standin" orders "$match/"

banner "3. riftlane /b  (before movement: grant or refuse wormhole travel)"
riftlane /b "$match/"
banner "   riftlane-show: the travel states kept for /a"
"$bin/riftlane-show" "$match/" status

banner "4. host stand-in: movement (WRT ships exactly on a wormhole end pass through)"
"$bin/riftlane-host-standin" move "$match/"

banner "5. riftlane /a  (after movement: drag WTB ships to a base, report to the races)"
riftlane /a "$match/"

banner "6. riftlane-show: the players' messages"
"$bin/riftlane-show" "$match/" messages

banner "7. riftlane-show: every ship's request and outcome after the turn"
"$bin/riftlane-show" "$match/" ships
