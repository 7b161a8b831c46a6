#!/usr/bin/env bash
# One command to test: installs what building and testing need, builds everything as a Release
# build with warnings as errors (so every run proves the build players get builds), runs every
# test through CTest, then what CI checks beside them: the format of every C++ file, the engine,
# game, net and frontend tests built with the address and undefined-behaviour sanitizers, and the
# net tests built with the thread sanitizer (each sanitizer build in its own folder under the
# build directory).
#
#   scripts/test.sh            # everything, as CI runs it
#   scripts/test.sh --quick    # the build and CTest only
#
# Other arguments go to the plain build's ctest runs. AVIORA_JOBS caps build and test jobs
# (default: all cores); AVIORA_BUILD_TYPE picks another build type than Release.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${AVIORA_BUILD_DIR:-$root/build}"
jobs="${AVIORA_JOBS:-$(nproc)}"
quick=0
if [[ "${1:-}" == "--quick" ]]; then
    quick=1
    shift
fi
"$root/scripts/install-deps.sh" --test
AVIORA_BUILD_TYPE="${AVIORA_BUILD_TYPE:-Release}" "$root/scripts/build.sh" \
    -DAVIORA_TESTS=ON -DAVIORA_WERROR=ON
# The tests that race real programs on the wall clock mostly wait: they run after the others,
# with more jobs than cores (AVIORA_WAIT_JOBS, default four a core).
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs" -LE '_wall_clock$' "$@")
(cd "$build" && ctest --output-on-failure --timeout 600 -j "${AVIORA_WAIT_JOBS:-$((jobs * 4))}" \
    -L '_wall_clock$' "$@")
if ((quick)); then
    exit 0
fi
"$root/scripts/check-format.sh"
"$root/scripts/sanitize.sh" address
"$root/scripts/sanitize.sh" thread
