#!/usr/bin/env bash
# The whole suite once more in a debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer (the fault walk included), every compiler
# warning an error (the sanitize preset).
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

need_packages cmake ninja-build g++ libgtest-dev strace

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cmake --workflow --preset sanitize </dev/null
