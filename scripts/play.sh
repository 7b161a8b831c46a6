#!/usr/bin/env bash
# One command to play: installs what building and playing need, builds the game and the server
# (a Release build without the tests, so no test library is needed), starts the game. Extra
# arguments go to the game (for example --fullscreen or --scene Gameplay1). AVIORA_BUILD_TYPE
# picks another build type.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# With the tests off the default target is the game, the server and their icons, so
# `cmake --install` works on this build as it stands. Warnings are set off by name: a build folder
# the tests used keeps CI's warnings-as-errors in its cache otherwise.
AVIORA_BUILD_TYPE="${AVIORA_BUILD_TYPE:-Release}" "$root/scripts/build.sh" -DAVIORA_TESTS=OFF \
    -DAVIORA_WERROR=OFF
exec "${AVIORA_BUILD_DIR:-$root/build}/aviora" "$@"
