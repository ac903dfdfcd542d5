#!/usr/bin/env bash
# Runs a Windows program under Wine for the end-to-end tests: quiet, in the
# prefix that the Windows step prepared. Wine's own chatter on standard error
# is dropped; Riftlane writes nothing there, its screen is standard output.
export WINEDEBUG=-all
: "${WINEPREFIX:?WINEPREFIX must name the prepared Wine prefix}"
export WINEPREFIX
exec wine "$@" 2>/dev/null
