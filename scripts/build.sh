#!/usr/bin/env bash
# Configures and builds everything into build/ (or $AVIORA_BUILD_DIR); AVIORA_JOBS caps the jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${AVIORA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${AVIORA_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build" --parallel "${AVIORA_JOBS:-$(nproc)}"
