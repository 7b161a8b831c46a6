#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; does nothing when all are
# already there. Uses sudo when not run as root.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libharfbuzz-dev libfribidi-dev libfontconfig-dev
  libbullet-dev libenet-dev libmsgpack-cxx-dev libsqlite3-dev
  libspdlog-dev libfmt-dev libcli11-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-core fonts-droid-fallback fonts-noto-color-emoji
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libegl1 libgles2
  clang libclang-rt-14-dev clang-format nlohmann-json3-dev
  iproute2 nftables vde2 vde-switch vde-wirefilter
  redis-server libhiredis-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Not root and no sudo: install these packages first: ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
$SUDO apt-get update -qq
# Recommends stay in: Mesa reaches GL through packages the GL loaders only recommend.
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
