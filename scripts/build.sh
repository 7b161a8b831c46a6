#!/usr/bin/env bash
# Configures and builds everything the configure enables into build/ (or $AVIORA_BUILD_DIR); the
# common path of play.sh and test.sh. Arguments go to the configure (e.g. -DAVIORA_TESTS=OFF);
# AVIORA_BUILD_TYPE sets the build type (RelWithDebInfo), AVIORA_JOBS caps the jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${AVIORA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${AVIORA_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build" --parallel "${AVIORA_JOBS:-$(nproc)}"
