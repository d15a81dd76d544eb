#!/usr/bin/env bash
# The whole check on a fresh Debian 12 machine, as root: installs what is
# missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
"$root/scripts/run-tests.sh" "$@"
