#!/usr/bin/env bash
# Installs what is missing, builds Quibo and starts it under Wine: on your
# display when there is one, else on a private Xvfb display that nobody can
# see. Arguments go to quibo.exe (for example -p for a portable data folder
# beside the program). When Quibo ends, only what this script started ends
# with it: other programs run in the same Wine prefix go on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIBO_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target quibo quibo-install-helper
. "$root/scripts/wine-session.sh"

wine_session_start "$build/wineprefix" user
echo "Wine prefix: $WINEPREFIX"
echo "  (start a program to paste into with: WINEPREFIX=$WINEPREFIX wine notepad)"
echo "Starting Quibo ($build/bin/quibo.exe); it runs until you choose Exit in its tray menu."
wine "$build/bin/quibo.exe" "$@" && status=0 || status=$?
# The program's own normal end is exit code 1; this script answers 0 for it,
# as a script that ran well does.
case $status in
    1) echo "Quibo ended normally (its exit code 1)."; exit 0 ;;
    0) echo "Quibo ended at once (exit code 0): another Quibo was already running, or it could not start." ;;
    *) echo "Quibo ended with exit code $status." ;;
esac
exit $status
