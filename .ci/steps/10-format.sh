#!/usr/bin/env bash
# The layout of the C++ sources (src/ tools/ bench/ fuzz/ tests/) against the
# repository's .clang-format: any file that clang-format would change fails
# the step, with the places shown.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

command -v clang-format >/dev/null 2>&1 || need_packages clang-format
clang-format --version

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' \
  'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'tests/*.cpp' 'tests/*.h')
[ ${#files[@]} -gt 0 ] || { echo "no C++ sources found"; exit 1; }
echo "checking ${#files[@]} files"
clang-format --style=file --dry-run -Werror "${files[@]}"
