#!/usr/bin/env bash
# Configures and builds into ./build (or $RV_BUILD_DIR). Shared by scripts/run and scripts/test, which build
# with the same compiler flags, so switching between them recompiles nothing; they differ only in what they
# build (scripts/run the program and its stand-ins, scripts/test the tests and benchmarks as well).
#   bash scripts/build.sh [-D<cmake option>...]
# Environment: RV_BUILD_DIR (build folder, default build), RV_BUILD_TYPE (default RelWithDebInfo), RV_JOBS
# (parallel jobs; else CMAKE_BUILD_PARALLEL_LEVEL; else one per core), RV_WERROR (ON: warnings are errors, the
# default; OFF lets a newer compiler's new warning pass, at the price of one full rebuild each time it changes).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${RV_BUILD_DIR:-build}
# The cache's other settings (base folder, sloppiness) are the build's own (CMakeLists.txt), so cmake --build
# and ninja in the build folder hit the same cache as this script.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
ccache --max-size=12G >/dev/null 2>&1 || true
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${RV_BUILD_TYPE:-RelWithDebInfo} -DRV_WERROR=${RV_WERROR:-ON} "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "${RV_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
