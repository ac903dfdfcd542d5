# Shared by .ci/run and every step of .ci/steps/ (sourced, not run).

# need_packages PKG...: installs with apt-get those of the Debian packages
# named that are not installed yet, with sudo when not run as root. Nothing
# happens, not even an apt-get update, when all of them are there.
need_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -y
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build_default: the default preset configured and built, with what it needs.
# Configured every time, so that a tool installed since (dpkg-shlibdeps for
# the package's dependencies) is found.
build_default() {
  need_packages cmake ninja-build g++ libgtest-dev
  cmake --preset default </dev/null
  cmake --build --preset default </dev/null
}
