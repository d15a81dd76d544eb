#!/usr/bin/env bash
# Builds the benchmark programs of bench/ (and quibo.exe, which they run)
# and runs them under Wine with a private X display and a Wine prefix of
# their own, as scripts/run-tests.sh runs the tests. Each prints its figures
# as ratios of two times measured in the same run. CI does not run them.
#   scripts/bench.sh                 every benchmark program
#   scripts/bench.sh settings        only bench/settings
#   scripts/bench.sh popup           only bench/popup (the popup history menu)
# QUIBO_BUILD_JOBS limits the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIBO_BUILD_DIR:-$root/build}

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for dir in "$root"/bench/*/; do
        name=$(basename "$dir")
        [ "$name" = support ] || names+=("$name")
    done
fi
targets=()
for name in "${names[@]}"; do
    [ -d "$root/bench/$name" ] || { echo "no benchmark bench/$name" >&2; exit 2; }
    targets+=("${name}_bench")
done

QUIBO_BUILD_DIR=$build bash "$root/scripts/build.sh" ${QUIBO_BUILD_JOBS:+-j"$QUIBO_BUILD_JOBS"} --target quibo "${targets[@]}"

. "$root/scripts/wine-session.sh"
# Not the tests' prefix: a test run at the same time would share its
# wineserver and the figures would show it.
wine_session_start "$build/wineprefix-bench" private
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 || true
status=0
for name in "${names[@]}"; do
    echo
    echo "== bench/$name"
    wine "$build/bin/${name}_bench.exe" </dev/null || status=$?
done
exit $status
