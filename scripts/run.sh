#!/usr/bin/env bash
# Installs what the build needs, builds Korvane and runs it; arguments go to korvane.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target korvane >/dev/null
exec "$build/src/cli/korvane" "$@"
