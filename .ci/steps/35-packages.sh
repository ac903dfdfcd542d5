#!/usr/bin/env bash
# The Debian package: builds the default preset, makes the .deb with CPack
# and checks its dependencies and listing: both programs, the tools, their
# manual pages, the bash completion, lintian's override (in the package
# only), and programs that were stripped on the way in; then that
# lintian finds nothing in it, and that it installs, runs, shows its manual
# page and removes again.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

need_packages dpkg-dev file lintian man-db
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
for path in usr/bin/riftlane usr/bin/riftlane-show usr/bin/riftlane-make-example \
  usr/bin/riftlane-host-standin usr/share/man/man1/riftlane.1.gz \
  usr/share/man/man1/riftlane-show.1.gz usr/share/man/man1/riftlane-make-example.1.gz \
  usr/share/man/man1/riftlane-host-standin.1.gz usr/share/doc/riftlane/LICENSE \
  usr/share/doc/riftlane/copyright usr/share/doc/riftlane/changelog.gz \
  usr/share/bash-completion/completions/riftlane usr/share/bash-completion/completions/riftlane-show \
  usr/share/lintian/overrides/riftlane; do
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
# lintian: no error and no warning (what it shows by default); the one
# override, the static link of riftlane, says why in the package.
tags=$(lintian --fail-on none "$deb" 2>/dev/null | grep -E '^[EWIPX]: ' || true)
if [ -n "$tags" ]; then
  echo "lintian finds in the package:"
  echo "$tags"
  status=1
else
  echo "lintian: no error and no warning"
fi

# Installed, run and removed. A minimal system may keep manual pages out of
# dpkg's unpacking; Riftlane's are let in for this check.
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
as_root dpkg -i --path-include='/usr/share/man/man1/riftlane*' "$deb" </dev/null
version=$(/usr/bin/riftlane --version </dev/null)
echo "installed riftlane --version: $version"
[ "$version" = "Riftlane 1.0 (December 1999)" ] || { echo "riftlane --version is wrong"; status=1; }
page=$(MANWIDTH=80 man riftlane 2>&1 </dev/null) || { echo "man riftlane failed: $page"; status=1; }
grep -q "EXIT STATUS" <<<"$page" || { echo "man riftlane shows no EXIT STATUS"; status=1; }
as_root dpkg -r riftlane </dev/null
[ ! -e /usr/bin/riftlane ] || { echo "dpkg -r left /usr/bin/riftlane"; status=1; }
exit $status
