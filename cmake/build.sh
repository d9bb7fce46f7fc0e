#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (or $VELMARO_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/cmake/install-deps.sh"
build=${VELMARO_BUILD_DIR:-$top/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "${VELMARO_JOBS:-$(nproc)}"
