#!/usr/bin/env bash
# Installs what the build needs, builds Korvane and runs it. With no arguments it converts
# the bundled sample (a binary ledger with packed, MBF and binary-date fields) to comma text
# and prints the counts; any arguments go to korvane itself (none at all: `scripts/run.sh app`).
# `scripts/run.sh install [PREFIX]` installs korvane, its manual page, bash completion and help
# file under PREFIX (default /usr/local, so korvane is on PATH), as `cmake --install` does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target korvane >/dev/null
korvane="$build/src/cli/korvane"
if [ $# -eq 0 ]; then
  cd "$root"  # the sample definitions name their files from the top directory
  out="$build/ledger.csv"
  "$korvane" run samples/ledger.KDF --output "$out"
  echo "Wrote $out:"
  head -n 3 "$out"
  echo "Start the full-screen application with: scripts/run.sh app"
  exit 0
fi
if [ "$1" = install ]; then
  cmake --build "$build" -j "$(nproc)" >/dev/null
  cmake --install "$build" --prefix "${2:-/usr/local}"
  exit 0
fi
[ "$1" = app ] && shift
exec "$korvane" "$@"
