#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (or $VELMARO_BUILD_DIR);
# with VELMARO_SANITIZE=1, the clang configuration with the sanitizers into build-fuzz/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/cmake/install-deps.sh"
. "$top/cmake/build-dir.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ -n "${VELMARO_SANITIZE:-}" ]; then
    # Test programs are asked for their tests when ctest runs, not at the end of the build
    # (an instrumented program starts slowly).
    CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DVELMARO_FUZZ=ON \
      -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
  else
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
fi
cmake --build "$build" -j "${VELMARO_JOBS:-$(nproc)}"
