#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (or $VELMARO_BUILD_DIR);
# with VELMARO_SANITIZE=1, the clang configuration with the sanitizers into build-fuzz/.
# build.sh --configure-only: installs and configures, and builds nothing (.ci/run times the
# two apart).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/cmake/install-deps.sh"
. "$top/cmake/build-dir.sh"
cache=$build/CMakeCache.txt
# A value of the build folder's cache ("" when it has none).
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
# Test programs are asked for their tests when ctest runs, not at the end of the build
# (an instrumented program starts slowly).
sanitizer_options=(-DVELMARO_FUZZ=ON -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST)
if [ ! -f "$cache" ]; then
  if [ -n "${VELMARO_SANITIZE:-}" ]; then
    CXX=clang++ cmake -S "$top" -B "$build" -G Ninja "${sanitizer_options[@]}"
  else
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
elif [ -n "${VELMARO_SANITIZE:-}" ] && [ "$(cached VELMARO_SANITIZERS)" != ON ]; then
  # A folder configured earlier without the sanitizers would run every test
  # uninstrumented, and pass. With clang it is configured again with them; another
  # compiler cannot be changed in place.
  compiler=$(cached CMAKE_CXX_COMPILER)
  if ! "$compiler" --version 2>/dev/null | grep -qi clang; then
    echo "build.sh: $build was configured with ${compiler:-an unknown compiler}, not clang, so it cannot" \
      "hold the sanitizer build. Remove it (rm -rf '$build') and run again." >&2
    exit 1
  fi
  echo "build.sh: $build was configured without the sanitizers; configuring it again with them." >&2
  cmake -S "$top" -B "$build" "${sanitizer_options[@]}"
  if [ "$(cached VELMARO_SANITIZERS)" != ON ]; then
    echo "build.sh: $build still builds without the sanitizers. Remove it (rm -rf '$build') and run again." >&2
    exit 1
  fi
fi
[ "${1:-}" = --configure-only ] && exit 0
cmake --build "$build" -j "${VELMARO_JOBS:-$(nproc)}"
