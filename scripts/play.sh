#!/usr/bin/env bash
# One command to play: installs what is missing, builds, starts the game. Extra arguments go to
# the game (for example --fullscreen or --scene Gameplay1).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${AVIORA_BUILD_DIR:-$root/build}/aviora" "$@"
