# Sourced by build.sh and ./test: the build folder, in $build.
#   build/ (or $VELMARO_BUILD_DIR): the ordinary build, with the system's compiler.
#   VELMARO_SANITIZE=1: build-fuzz/ (or $VELMARO_FUZZ_BUILD_DIR), the clang configuration
#   with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets.
if [ -n "${VELMARO_SANITIZE:-}" ]; then
  build=${VELMARO_FUZZ_BUILD_DIR:-$top/build-fuzz}
else
  build=${VELMARO_BUILD_DIR:-$top/build}
fi
