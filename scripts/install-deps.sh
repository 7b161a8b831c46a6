#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are already there. Uses
# sudo when not run as root.
#
#   scripts/install-deps.sh          # what building and playing need (scripts/play.sh)
#   scripts/install-deps.sh --test   # that and what the tests and CI add (scripts/test.sh)
set -euo pipefail
# Building and playing: the compiler and build tools, the libraries, the icon renderer, the fonts
# and the GL drivers the window draws with.
play=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libharfbuzz-dev libfribidi-dev libfontconfig-dev
  libbullet-dev libenet-dev libmsgpack-cxx-dev libsqlite3-dev
  libspdlog-dev libfmt-dev libcli11-dev libstb-dev nlohmann-json3-dev libhiredis-dev
  librsvg2-bin
  fonts-dejavu-core fonts-noto-core fonts-droid-fallback fonts-noto-color-emoji
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libegl1 libgles2
)
# Testing adds: the test and benchmark libraries, a display for the window tests, clang for the
# fuzzer and the format check, the network fault tools, the lobby's Redis, the validators of the
# installed desktop files and dpkg-shlibdeps for the package.
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang libclang-rt-14-dev clang-format
  iproute2 nftables vde2 vde-switch vde-wirefilter
  redis-server
  desktop-file-utils appstream dpkg-dev
)
case "${1:-}" in
  "") packages=("${play[@]}") ;;
  --test) packages=("${play[@]}" "${test[@]}") ;;
  *)
    echo "usage: install-deps.sh [--test]" >&2
    exit 2
    ;;
esac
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
# The tests start a redis-server of their own on a port of their own; the system service the
# package enables and starts would only sit on port 6379 at every boot. Stopped only when this
# run installed it: a Redis that was there before is someone's own.
if [[ " ${missing[*]} " == *" redis-server "* ]]; then
  if [[ -d /run/systemd/system ]]; then
    $SUDO systemctl disable --now redis-server.service || true
  elif [[ -x /etc/init.d/redis-server ]]; then
    $SUDO update-rc.d redis-server disable >/dev/null 2>&1 || true
    $SUDO /etc/init.d/redis-server stop >/dev/null 2>&1 || true
  fi
fi
