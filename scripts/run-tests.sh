#!/usr/bin/env bash
# Runs the built tests under Wine with a private X display and Wine prefix,
# and shows CTest's summary. Extra arguments go to ctest, e.g.
#   scripts/run-tests.sh -R base
# One suite by hand, with a GoogleTest filter (inside a session like this one):
#   build/wine-run.sh build/bin/base_tests.exe --gtest_filter='String*'
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIBO_BUILD_DIR:-$root/build}
. "$root/scripts/wine-session.sh"

wine_session_start "$build/wineprefix-tests" private
# A child process that crashes must end at once, not wait in Wine's crash
# dialog until the time-out.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 || true
cd "$build"
ctest --output-on-failure -j "${QUIBO_TEST_JOBS:-2}" "$@"
