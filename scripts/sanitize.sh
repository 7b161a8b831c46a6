#!/usr/bin/env bash
# Builds the tests with a sanitizer in a build directory of their own and runs them:
#
#   scripts/sanitize.sh address    # address + undefined behaviour: engine, game, net, frontend
#   scripts/sanitize.sh thread     # data races: net
#
# Extra arguments go to ctest. Every finding fails the test that met it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${AVIORA_BUILD_DIR:-$root/build}"
jobs="${AVIORA_JOBS:-$(nproc)}"
kind="${1:?usage: sanitize.sh address|thread [ctest arguments]}"
shift
case "$kind" in
    address)
        sanitizers=address,undefined
        targets=(engine_tests game_tests net_tests frontend_tests)
        export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
        export UBSAN_OPTIONS="print_stacktrace=1"
        # The system's D-Bus library keeps what it allocates until the process ends.
        export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
        ;;
    thread)
        sanitizers=thread
        targets=(net_tests)
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
        ;;
    *)
        echo "sanitize.sh: unknown kind '$kind' (address or thread)" >&2
        exit 2
        ;;
esac
dir="$build/$kind"
# Line tables (-g1) are all a sanitizer's report needs to name files and lines, and they build
# far faster than full debug information.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DAVIORA_SANITIZE="$sanitizers" -DAVIORA_TESTS=ON -DAVIORA_WERROR=ON >/dev/null
cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"
cd "$dir"
# The tests that race real programs on the wall clock mostly wait: they run after the others,
# with more jobs than cores. Two a core here, not the plain build's four: a sanitized copy of the
# game works three to four times as hard, and a race whose frames fall behind the wall clock is
# no longer the race the test means.
wait_jobs="${AVIORA_WAIT_JOBS:-$((jobs * 2))}"
run() {
    local labels
    labels="$(IFS='|'; echo "$*")"
    ctest --output-on-failure --timeout 900 -j "$jobs" -L "^($labels)\$" "${extra[@]}"
    ctest --output-on-failure --timeout 900 -j "$wait_jobs" -L "^($labels)_wall_clock\$" \
        "${extra[@]}"
}
extra=("$@")
if [[ "$kind" == thread ]]; then
    run "${targets[@]}"
    exit 0
fi
run engine_tests game_tests net_tests
# Mesa unloads its GL driver when the window's display closes, before the leak check at exit:
# what the driver still held then reads as leaked, from frames nothing can name any more. The
# window tests keep the driver loaded for the whole run, so only real leaks are left.
driver="/usr/lib/$(gcc -dumpmachine)/dri/swrast_dri.so"
if [[ -e "$driver" ]]; then
    export LD_PRELOAD="$driver"
    export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
fi
run frontend_tests
