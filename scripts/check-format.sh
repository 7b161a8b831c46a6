#!/usr/bin/env bash
# Fails when any C++ file of the tree differs from what the repository's .clang-format makes of
# it; `clang-format -i FILE` fixes one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort |
    xargs clang-format --dry-run -Werror
echo "Format: clean"
