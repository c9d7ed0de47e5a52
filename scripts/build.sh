#!/usr/bin/env bash
# Configures and builds into ./build (or $RV_BUILD_DIR). Shared by scripts/run and scripts/test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${RV_BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# A header changed while a file compiles (a merge or checkout beside a running build) must not be cached under
# the header's new contents: ccache checks the headers' times for that, so their sloppiness stays off.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
ccache --max-size=12G >/dev/null 2>&1 || true
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${RV_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "${RV_JOBS:-$(nproc)}"
