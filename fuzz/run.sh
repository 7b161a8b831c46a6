#!/usr/bin/env bash
# Builds the message decoders' fuzzer (the server's, under several limits, and the client's) with
# clang and runs it for a bounded time on the seed corpus. Exits non-zero when the fuzzer finds a
# crash, a leak or undefined behaviour.
#
#   fuzz/run.sh BUILD_DIR SECONDS
#
# The seeds in fuzz/corpus/ are every client and server message kind as the codec tests encode
# them; after a protocol change regenerate them with
#   AVIORA_WRITE_FUZZ_CORPUS=fuzz/corpus build/net_tests --gtest_filter='Codec*'
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: run.sh BUILD_DIR SECONDS}"
seconds="${2:-60}"
mkdir -p "$build"

binary="$build/net_decoder_fuzz"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DMSGPACK_DEFAULT_API_VERSION=3 -I"$root/src" \
    "$root/fuzz/decoder_fuzz.cpp" "$root/src/net/Codec.cpp" "$root/src/net/Value.cpp" \
    -o "$binary"

# The fuzzer adds what it finds to its working corpus; the checked-in seeds stay untouched.
corpus="$build/corpus"
mkdir -p "$corpus"
cp "$root"/fuzz/corpus/* "$corpus"/

cd "$build"
"$binary" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus"
