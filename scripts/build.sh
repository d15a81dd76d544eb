#!/usr/bin/env bash
# Builds Quibo (both programs and the tests) into build/ (or $QUIBO_BUILD_DIR).
# Needs what scripts/setup.sh installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIBO_BUILD_DIR:-$root/build}

"$root/scripts/build-deps.sh" "$build"
# A folder whose cache was removed (to start its configuration over) is
# configured again, whatever else it still holds.
if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE="${QUIBO_BUILD_TYPE:-Release}"
fi
cmake --build "$build" "$@"
