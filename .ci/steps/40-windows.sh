#!/usr/bin/env bash
# The Windows build: cross-build riftlane.exe with mingw-w64, run its own
# checks under Wine, then run the end-to-end tests of the native suite
# against riftlane.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."

need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  command -v x86_64-w64-mingw32-g++-win32 >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64)
command -v wine >/dev/null 2>&1 || need+=(wine)
[ -x /usr/lib/wine/wine64 ] || [ -x /usr/lib/wine/wine ] || need+=(wine64)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -y
  $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi

cmake --preset mingw
cmake --build --preset mingw
exe="$PWD/build/mingw/riftlane.exe"

# A fresh prefix, booted once up front (the first start is the slow one), and
# a wineserver that stays up for the whole run instead of restarting per test.
WINEPREFIX="$(mktemp -d /tmp/riftlane-wine.XXXXXX)"
export WINEPREFIX WINEDEBUG=-all
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot --init >/dev/null 2>&1
wineserver -w
wineserver -p

runner="$PWD/.ci/wine_runner.sh"
"$runner" build/mingw/tests/windows/path_notation_check.exe
"$runner" build/mingw/tests/windows/os_files_check.exe
"$runner" build/mingw/tests/windows/run_lock_check.exe

# The fatal-error path: with a byte on standard input (a pipe that Wine cannot
# peek) the key wait of error 4 must end at once, not after 30 seconds.
scratch="$(mktemp -d /tmp/riftlane-wine-run.XXXXXX)"
started=$(date +%s%N)
code=0
(cd "$scratch" && printf x | "$runner" "$exe" >/dev/null) || code=$?
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
rm -rf "$scratch"
echo "error 4 run: exit code $code after $elapsed_ms ms"
[ "$code" -eq 4 ] && [ "$elapsed_ms" -lt 10000 ] || { echo "the error wait did not end on a key"; exit 1; }

# The end-to-end tests: every suite of a test file that runs the binary (a
# *_e2e_test.cpp file, or one that uses the process runner or RunPhase).
# Tests that hold only for the POSIX build carry "Posix" in their name.
files=$(grep -lE 'RunRiftlaneBinary|RunPhase\(|support/(process_runner|phase_run)\.h' tests/*_test.cpp
  ls tests/*_e2e_test.cpp 2>/dev/null || true)
suites=$(sed -nE 's/^[[:space:]]*TEST(_F|_P)?\([[:space:]]*([A-Za-z0-9_]+),.*/\2/p' $(echo "$files" | sort -u) | sort -u)
filter=""
for s in $suites; do filter="$filter:$s.*:*/$s.*"; done
filter="${filter#:}-*Posix*"
echo "end-to-end filter: $filter"

tests="${RIFTLANE_NATIVE_TESTS:-build/default/tests/riftlane_tests}"
[ -x "$tests" ] || { cmake --preset default && cmake --build --preset default; }
start=$(date +%s)
RIFTLANE_EXE="$exe" RIFTLANE_RUNNER="$runner" RIFTLANE_DIR_STYLE=windows \
  "$tests" --gtest_filter="$filter" --gtest_brief=1
echo "Windows end-to-end run took $(( $(date +%s) - start )) s"
