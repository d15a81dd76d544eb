#!/usr/bin/env bash
# Installs what is missing, builds Quibo and starts it under Wine: on your
# display when there is one, else on a private Xvfb display. Arguments go to
# quibo.exe (for example -p for a portable data folder beside the program).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIBO_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target quibo quibo-install-helper
. "$root/scripts/wine-session.sh"

wine_session_start "$build/wineprefix" user
echo "Starting Quibo ($build/bin/quibo.exe); it runs until you quit it."
wine "$build/bin/quibo.exe" "$@" && status=0 || status=$?
echo "Quibo ended with exit code $status."
exit $status
