#!/usr/bin/env bash
# The Windows build: cross-build the .exe files with mingw-w64 and check that
# none needs a C++ runtime DLL, make and list the zip, run the build's own
# checks and a whole turn by examples/turn.bat under Wine (compared with the
# same turn on Linux), then run the end-to-end tests of the native suite
# against riftlane.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

need_packages g++-mingw-w64-x86-64 wine wine64 unzip
# The native build: the example match, the Linux side of the turn compared
# below, and the test programs run against riftlane.exe.
build_default

cmake --preset mingw
cmake --build --preset mingw
exe="$PWD/build/mingw/riftlane.exe"

# Every executable carries its C++ runtime: none may need a DLL of it.
runtime_dlls='libstdc\+\+-6\.dll|libgcc_s_seh-1\.dll|libwinpthread-1\.dll'
count=0
while IFS= read -r program; do
  count=$((count + 1))
  if x86_64-w64-mingw32-objdump -p "$program" | grep -iE "DLL Name: ($runtime_dlls)"; then
    echo "$program needs a runtime DLL"
    exit 1
  fi
done < <(find build/mingw -name '*.exe' -not -path '*/CMakeFiles/*' -not -path '*/_CPack_Packages/*')
[ "$count" -gt 0 ] || { echo "no .exe in build/mingw"; exit 1; }
echo "$count executables, none needs a C++ runtime DLL"

# The zip: the four programs, the turn script and the texts.
rm -f build/mingw/riftlane-*.zip
(cd build/mingw && cpack -G ZIP)
zip=$(ls build/mingw/riftlane-*.zip)
listing=$(unzip -l "$zip")
echo "$listing"
for name in riftlane.exe riftlane-show.exe riftlane-make-example.exe riftlane-host-standin.exe turn.bat \
  README-windows.txt README.md LICENSE; do
  grep -qE "/$name\$" <<<"$listing" || { echo "missing from the zip: $name"; exit 1; }
done

# README's call of the turn script is the one turn.bat itself gives.
grep -qF 'turn.bat C:\GAMES\MATCH1\' README.md ||
  { echo "README.md does not show how turn.bat is called"; exit 1; }
grep -qF 'rem turn.bat C:\GAMES\MATCH1\' examples/turn.bat ||
  { echo "examples/turn.bat does not show how it is called"; exit 1; }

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
# The lock check also meets the folder through a second drive letter, as
# subst makes one: T: is another letter for drive C: of the prefix.
ln -sfn "$WINEPREFIX/drive_c" "$WINEPREFIX/dosdevices/t:"
"$runner" build/mingw/tests/windows/run_lock_check.exe T:

# A run of riftlane.exe on a match folder whose lock another program holds
# (the lock check, until its input ends; a failed run lets go of the lock
# before its key wait): the run must say that it waits and run only once the
# lock is given up.
winpath() { printf 'Z:%s\\' "$(printf '%s' "$1" | tr / '\\')"; }
wait_for() {  # wait_for FILE PATTERN: up to 60 s for the pattern in the file
  local tries=0
  until [ -f "$1" ] && tr -d '\r' <"$1" | grep -q "$2"; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || { echo "no '$2' in $1 after 60 s"; return 1; }
    sleep 0.1
  done
}
lockdir="$(mktemp -d /tmp/riftlane-wine-lock.XXXXXX)"
build/default/riftlane-make-example "$lockdir/" >/dev/null
mkfifo "$lockdir.in"
("$runner" build/mingw/tests/windows/run_lock_check.exe hold "$(winpath "$lockdir")" \
  <"$lockdir.in" >"$lockdir.held" 2>&1 || true) &
first=$!
exec 3>"$lockdir.in"
wait_for "$lockdir.held" "^held"
("$runner" "$exe" /m "$(winpath "$lockdir")" </dev/null >/dev/null 2>"$lockdir.err" || true) 3>&- &
second=$!
wait_for "$lockdir.err" "^riftlane: waiting for the run that holds "
kill -0 "$second" 2>/dev/null || { echo "the second run ended while the first held the folder"; exit 1; }
exec 3>&-  # the holder's input ends, and with it the lock
wait "$first" "$second"
tr -d '\r' <"$lockdir/Riftlane.Log" | grep -q "You called 'Riftlane /m" ||
  { echo "the run did not write its log once the lock was given up"; exit 1; }
echo "the run waited for the lock's holder, as the lock asks"
rm -rf "$lockdir" "$lockdir.in" "$lockdir.err" "$lockdir.held"

# One turn by examples/turn.bat, as unpacked from the zip, on a fresh example
# match; then the same turn on Linux by the steps of examples/demo.sh with the
# native programs. The match files must come out byte for byte the same
# (Riftlane.Log differs by its dates and line ends).
turn="$(mktemp -d /tmp/riftlane-wine-turn.XXXXXX)"
zip_path="$PWD/$zip"
(cd "$turn" && unzip -q "$zip_path")
package=$(ls -d "$turn"/riftlane-*/)
package="${package%/}/"
mkdir "$turn/windows" "$turn/linux"
"$runner" "${package}riftlane-make-example.exe" "$(winpath "$turn/windows")"
code=0
"$runner" cmd /c "$(winpath "${package%/}")turn.bat" "$(winpath "$turn/windows")" || code=$?
[ "$code" -eq 0 ] || { echo "turn.bat ended with $code"; exit 1; }
native=build/default
"$native/riftlane-make-example" "$turn/linux/"
"$native/riftlane" /s "$turn/linux/" </dev/null >/dev/null
"$native/riftlane-host-standin" orders "$turn/linux/" >/dev/null
"$native/riftlane" /b "$turn/linux/" </dev/null >/dev/null
"$native/riftlane-host-standin" move "$turn/linux/" >/dev/null
"$native/riftlane" /a "$turn/linux/" </dev/null >/dev/null
for file in Ship.Hst Wormhole.Txt Mess.Ext MessPnt.Ext; do
  cmp "$turn/windows/$file" "$turn/linux/$file" || { echo "$file differs after turn.bat"; exit 1; }
done
echo "turn.bat under Wine: Ship.Hst, Wormhole.Txt, Mess.Ext and MessPnt.Ext as on Linux"

# turn.bat names the log as Riftlane does, the folder given with and without
# its final \: a turn on an empty folder stops at /s, and its last line names
# the log that Riftlane wrote there.
for form in with without; do
  empty="$turn/empty-$form"
  mkdir "$empty"
  folder=$(winpath "$empty")
  [ "$form" = with ] || folder="${folder%\\}"
  code=0
  said=$("$runner" cmd /c "$(winpath "${package%/}")turn.bat" "$folder" </dev/null | tr -d '\r') ||
    code=$?
  want="The turn stopped at a step that ended with code $code; see $(winpath "$empty")Riftlane.Log."
  echo "turn.bat on an empty folder, $form the final \\: $(tail -n 1 <<<"$said")"
  [ "$code" -ne 0 ] && grep -qxF "$want" <<<"$said" && [ -s "$empty/Riftlane.Log" ] ||
    { echo "turn.bat does not name the log Riftlane wrote (wanted: $want)"; exit 1; }
done
rm -rf "$turn"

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

# The end-to-end tests: the tests labelled "binary" (the test files that run
# the built riftlane; see tests/CMakeLists.txt), against riftlane.exe.
# Tests that hold only for the POSIX build carry "Posix" in their name.
# A test that fails is run once more before it counts: under Wine a run now
# and then ends with 1 where it passes on every run after (seen once in a
# dozen runs of the step); a fault of Riftlane's fails both times.
start=$(date +%s)
RIFTLANE_EXE="$exe" RIFTLANE_RUNNER="$runner" RIFTLANE_DIR_STYLE=windows \
  ctest --test-dir build/default -L binary -E Posix -j 4 --output-on-failure --repeat until-pass:2
echo "Windows end-to-end run took $(( $(date +%s) - start )) s"
