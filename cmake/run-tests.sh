#!/usr/bin/env bash
# Runs the tests of the build folder that cmake/build.sh made, headless: ./test without the
# build. Arguments go to ctest (-L maps, -R ...); VELMARO_SANITIZE=1: the clang build with
# the sanitizers (build-fuzz/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/cmake/build-dir.sh"
export QT_QPA_PLATFORM=offscreen
if [ -n "${VELMARO_SANITIZE:-}" ]; then
  # Any report fails its test: UBSan stops at its first error, ASan at its first, and
  # LeakSanitizer fails a run that leaks, except for the system libraries named in the
  # suppressions file (leaks that are not ours to mend).
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export LSAN_OPTIONS="suppressions=$top/cmake/lsan.supp:print_suppressions=0"
fi
# What this script makes for the run goes with it.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
# The tests that need X (OpenGL) start a virtual display of their own, one per test
# process (cmake/own-display.sh): the others run on the offscreen platform.
cd "$build"
# Every test runs once: a reply the line missed on a busy machine is the program's own
# retry, which the frame-log comparisons (tests/support/FrameLog.h) count as one exchange.
# Twice as many tests as processors at once: about half of a window test's time is spent
# waiting (for the simulator, a settle's rounds), and the suite passes on a machine that
# crowded.
ctest --output-on-failure -j "${VELMARO_JOBS:-$(($(nproc) * 2))}" "$@"
