#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for about a
# minute from its seed corpus. The corpus is copied to a temporary folder, so
# the run leaves the repository as it was; a crash fails the step and leaves
# its input in the temporary folder, whose path is printed.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"

# clang and its libFuzzer runtime, only when missing.
fuzzer_works() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
  local ok=1
  if clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
    ok=0
  fi
  rm -rf "$probe"
  return $ok
}
fuzzer_works || need_packages clang libclang-rt-dev

cmake --preset fuzz </dev/null
cmake --build --preset fuzz </dev/null
# The names as fuzz/CMakeLists.txt lists them, written out by the configure.
mapfile -t targets <build/fuzz/fuzz/targets.txt
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in build/fuzz/fuzz/targets.txt"; exit 1; }

work="$(mktemp -d /tmp/riftlane-fuzz-ci.XXXXXX)"
echo "fuzz work folder: $work"
export TMPDIR="$work"  # the targets' scratch folders go there too
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t" "$work/crash_$t"
  cp fuzz/corpus/"$t"/* "$work/$t/"
  echo "=== fuzz_$t for ${SECONDS_PER_TARGET}s"
  if ! build/fuzz/fuzz/fuzz_"$t" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 \
      -artifact_prefix="$work/crash_$t/" "$work/$t" </dev/null >"$work/$t.log" 2>&1; then
    status=1
    tail -n 40 "$work/$t.log"
    echo "fuzz_$t failed; its input is in $work/crash_$t/"
  else
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$work/$t.log" || true
    echo "corpus: $(ls "$work/$t" | wc -l) inputs"
  fi
done
[ $status -eq 0 ] && rm -rf "$work"
exit $status
