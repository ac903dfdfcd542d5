#!/usr/bin/env bash
# Runs a Windows program under Wine for the end-to-end tests, in the prefix
# that the Windows step prepared. WINEDEBUG=-all keeps Wine's own chatter off
# standard error, which carries Riftlane's line for the operator.
export WINEDEBUG=-all
: "${WINEPREFIX:?WINEPREFIX must name the prepared Wine prefix}"
export WINEPREFIX
exec wine "$@"
