#!/usr/bin/env bash
# The Debian package: builds the default preset, makes the .deb with CPack
# and checks its dependencies and listing: both programs, the tools, both
# manual pages, and programs that were stripped on the way in.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

need_packages dpkg-dev file
build_default

rm -f build/default/riftlane_*.deb
(cd build/default && cpack -G DEB) </dev/null
deb=$(ls build/default/riftlane_*.deb)
echo "package: $deb"
info=$(dpkg-deb -I "$deb")
echo "$info"
listing=$(dpkg-deb -c "$deb")
echo "$listing"

status=0
for path in usr/bin/riftlane usr/bin/riftlane-show usr/bin/make-example-match \
  usr/bin/host-move-standin usr/share/man/man1/riftlane.1 usr/share/man/man1/riftlane-show.1 \
  usr/share/doc/riftlane/LICENSE; do
  if ! grep -qE "[[:space:]]\./$path\$" <<<"$listing"; then
    echo "missing from the package: $path"
    status=1
  fi
done

# riftlane-show links the C and C++ libraries of the system.
grep -qE "^ Depends: .*libc6" <<<"$info" || { echo "the package names no Depends on libc6"; status=1; }

unpacked=$(mktemp -d /tmp/riftlane-deb.XXXXXX)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for program in riftlane riftlane-show; do
  kind=$(file -b "$unpacked/usr/bin/$program")
  echo "$program: $kind"
  case "$kind" in
    *"not stripped"*) echo "$program is not stripped"; status=1 ;;
    *stripped*) ;;
    *) echo "file does not tell whether $program is stripped"; status=1 ;;
  esac
done
exit $status
