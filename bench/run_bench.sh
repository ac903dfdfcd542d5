#!/usr/bin/env bash
# The benchmark of Riftlane on the largest match it is made for (not a test).
# Builds the default preset (or uses RIFTLANE_BUILD_DIR), writes the match with
# make-bench-match, then measures:
#   1. each phase's CPU time (user + system) and wall time against the floor
#      (bench-floor: a static program that reads the phase's input files whole
#      and writes its output files at the sizes the phase gave them), against
#      the synced floor (the same, each game file it writes and the folder then
#      forced to the disk once) and against cat reading the same input files,
#      side by side, REPS repetitions, medians
#      (bench-phases), once with the match on tmpfs (/dev/shm) and once on
#      disk (TMPDIR, else /var/tmp); target: the median CPU ratio to the floor
#      at most 1.3;
#   2. each phase's peak resident memory (/usr/bin/time -v); target: at most 2 MiB;
#   3. each phase's system calls (strace -c) and the read and write calls on
#      each binary file (strace -y); target: Ship.Hst read in at most 14 calls;
#   4. riftlane-show summary over a site of 10,000 hard-linked copies of the
#      match, with the log of one turn and of ten; target: at most 5 s of CPU,
#      memory flat with the folders.
# Usage: bench/run_bench.sh [REPS]   (default 31)
# Exit status 0 when every target is met.
set -euo pipefail
cd "$(dirname "$0")/.."
reps="${1:-31}"

. .ci/lib.sh
need_packages time strace

bin="${RIFTLANE_BUILD_DIR:-}"
if [ -z "$bin" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default >/dev/null
  bin=build/default
fi
riftlane="$PWD/$bin/riftlane"
[ -x "$riftlane" ] || riftlane="$bin/riftlane"

work=$(mktemp -d "${TMPDIR:-/tmp}/riftlane-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/match"
"$bin/make-bench-match" "$work/match"
echo "Match: $(ls "$work/match" | wc -l) files, $(du -sk "$work/match" | cut -f1) KiB" \
     "(500 ships of 11 races, each asking for travel or a scan, 130 wormholes," \
     "11 turn files of 65000 bytes, 500 starbases, 65000 messages)"
echo "Machine: $(nproc) cores, $(uname -sr), $(g++ --version | head -n 1)"
echo

status=0
floor="$PWD/$bin/bench-floor"
[ -x "$floor" ] || floor="$bin/bench-floor"
disk=$(mktemp -d "${TMPDIR:-/var/tmp}/riftlane-bench-disk-XXXXXX")
trap 'rm -rf "$work" "$disk" "${shm:-}"' EXIT
shm=""
[ -d /dev/shm ] && [ -w /dev/shm ] && shm=$(mktemp -d /dev/shm/riftlane-bench-XXXXXX)
for place in "$shm" "$disk"; do
  [ -n "$place" ] || continue
  kind=$(df -PT "$place" | awk 'NR == 2 {print $2}')
  echo "== CPU and wall time against the floor and cat, on $kind (bench-phases $reps)"
  code=0
  "$bin/bench-phases" "$riftlane" "$floor" "$work/match" "$place/states" "$reps" || code=$?
  [ "$code" -eq 0 ] || { echo "bench-phases ended with $code"; status=1; }
  echo
done

# The match as each phase finds it, left by the last bench-phases.
state_of() {
  case "$1" in
    /s) echo "$disk/states/before_s" ;;
    /b) echo "$disk/states/before_b" ;;
    /a) echo "$disk/states/before_a" ;;
  esac
}
fresh() { rm -rf "$work/run"; cp -r "$(state_of "$1")" "$work/run"; }

echo
echo "== Peak resident memory (/usr/bin/time -v)"
for phase in /s /b /a; do
  fresh "$phase"
  kib=$(/usr/bin/time -v "$riftlane" "$phase" "$work/run/" 2>&1 >/dev/null </dev/null |
        sed -n 's/.*Maximum resident set size (kbytes): //p')
  verdict="within 2 MiB"
  [ "$kib" -le 2048 ] || { verdict="OVER 2 MiB"; status=1; }
  printf '%-3s %6s KiB  %s\n' "$phase" "$kib" "$verdict"
done

echo
echo "== System calls (strace -c; read/write calls per file with strace -y)"
for phase in /s /b /a; do
  fresh "$phase"
  strace -c -o "$work/calls.txt" "$riftlane" "$phase" "$work/run/" >/dev/null </dev/null
  # The total line: % time, seconds, usecs/call, calls, [errors,] "total".
  total=$(awk '$NF == "total" {print $4}' "$work/calls.txt")
  fresh "$phase"
  strace -y -e trace=read,write -o "$work/rw.txt" "$riftlane" "$phase" "$work/run/" \
    >/dev/null </dev/null
  per_file=$(sed -nE 's/^(read|write)\([0-9]+<[^>]*\/run\/([^>]+)>.*/\1 \2/p' "$work/rw.txt" |
             sort | uniq -c | awk '{printf "%s %s %s; ", $3, $2, $1}')
  printf '%-3s %4s calls in all; %s\n' "$phase" "$total" "${per_file%; }"
  ship_reads=$(grep -cE '^read\([0-9]+<[^>]*/run/Ship\.Hst>' "$work/rw.txt" || true)
  if [ "$ship_reads" -gt 14 ]; then
    echo "    Ship.Hst read in $ship_reads calls: OVER 14"; status=1
  fi
done
rm -rf "$work/run"

# A site of many matches: the match as /a finds it, hard-linked into 10,000
# folders, summarised from find's listing on standard input as an operator
# runs it each morning. Targets: at most 5 s of CPU on one core, and the
# peak memory of 10,000 folders within 256 KiB of that of 1,000.
echo
echo "== riftlane-show summary of a site (hard-linked copies of the match before /a)"
show="$PWD/$bin/riftlane-show"
[ -x "$show" ] || show="$bin/riftlane-show"
site="$disk/site"
mkdir "$site"
for n in $(seq 1 10000); do cp -al "$(state_of /a)" "$site/m$n"; done
summary_of() { # COUNT: prints "cpu_s wall_s peak_kib exit"
  local list="$work/site-$1.txt"
  find "$site" -mindepth 1 -maxdepth 1 | sort | head -n "$1" >"$list"
  /usr/bin/time -f '%U %S %e %M' -o "$work/time.txt" "$show" summary - <"$list" \
    >"$work/summary.txt" || true
  read -r user sys wall kib <"$work/time.txt"
  ready=$(grep -c 'ready for /a$' "$work/summary.txt" || true)
  echo "$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}') $wall $kib $ready"
}
read -r cpu_small wall_small kib_small ready_small <<<"$(summary_of 1000)"
read -r cpu wall kib ready <<<"$(summary_of 10000)"
printf '%6s folders: %5s s CPU, %5s s wall, %6s KiB peak, %s ready for /a\n' \
  1000 "$cpu_small" "$wall_small" "$kib_small" "$ready_small" \
  10000 "$cpu" "$wall" "$kib" "$ready"
awk -v c="$cpu" 'BEGIN {exit !(c <= 5)}' || { echo "    OVER 5 s of CPU"; status=1; }
[ "$kib" -le $((kib_small + 256)) ] || { echo "    memory grows with the folders"; status=1; }
[ "$ready" -eq 10000 ] || { echo "    $ready of 10000 folders ready"; status=1; }
# The same site after ten turns without /d: each log holds the turn ten times
# (the folders' logs are one file, hard-linked, written over in place). The
# summary reads the log from its end, so the targets stay.
log="$site/m1/Riftlane.Log"
for n in $(seq 1 10); do cat "$log"; done >"$work/ten-turns.log"
cat "$work/ten-turns.log" >"$log"
read -r cpu wall kib ready <<<"$(summary_of 10000)"
printf '%6s folders: %5s s CPU, %5s s wall, %6s KiB peak, %s ready for /a (log of %s bytes)\n' \
  10000 "$cpu" "$wall" "$kib" "$ready" "$(wc -c <"$log")"
awk -v c="$cpu" 'BEGIN {exit !(c <= 5)}' || { echo "    OVER 5 s of CPU"; status=1; }
[ "$ready" -eq 10000 ] || { echo "    $ready of 10000 folders ready"; status=1; }
rm -rf "$site"
echo
[ "$status" -eq 0 ] && echo "Every target met." || echo "A target was missed."
exit "$status"
