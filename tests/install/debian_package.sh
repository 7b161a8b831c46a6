#!/usr/bin/env bash
# Makes the Debian package with CPack, unpacks it into a scratch folder and starts the installed
# programs from there, away from the source and build trees, so the package proves it carries
# everything the game reads at run time.
#
#   debian_package.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && "${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" \
    >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb="$(find "$scratch/out" -maxdepth 1 -name "aviora_${version}_*.deb" | head -n 1)"
if [[ -z "$deb" ]]; then
    echo "FAIL: no aviora_${version}_*.deb; CPack said:"
    cat "$scratch/cpack.log"
    exit 1
fi
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

dpkg-deb --info "$deb"
[[ "$(dpkg-deb --field "$deb" Package)" == aviora ]] || fail "the package is not named aviora"
[[ "$(dpkg-deb --field "$deb" Section)" == games ]] || fail "the package is not in section games"
depends="$(dpkg-deb --field "$deb" Depends)"
# The font is only opened at run time, and SDL is what dpkg-shlibdeps finds in the programs.
for needed in fonts-dejavu-core libsdl2; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for program in aviora aviora-server; do
    if [[ ! -x "$root/usr/bin/$program" ]]; then
        fail "usr/bin/$program is not in the package"
    elif readelf -S "$root/usr/bin/$program" | grep -q '\.debug_info'; then
        fail "usr/bin/$program still carries its debug info"
    fi
done
unit="$root/usr/lib/systemd/system/aviora-server.service"
if [[ ! -s "$unit" ]]; then
    fail "usr/lib/systemd/system/aviora-server.service is not in the package"
else
    grep -qE '^ExecStart=/usr/bin/aviora-server( |$)' "$unit" ||
        fail "the packaged unit does not start /usr/bin/aviora-server"
fi

# A fresh home, so the run neither reads nor writes the tester's profile.
home="$scratch/home"
mkdir -p "$home"
run() {
    (cd "$scratch" && env -u XDG_DATA_HOME HOME="$home" timeout 120 "$@")
}
run "$root/usr/bin/aviora" --headless --seconds 1 >"$scratch/game.log" 2>&1 ||
    { fail "the installed game did not run (exit $?):"; cat "$scratch/game.log"; }
run "$root/usr/bin/aviora-server" --help >"$scratch/server.log" 2>&1 ||
    { fail "the installed server's --help failed (exit $?):"; cat "$scratch/server.log"; }

((failures == 0)) || exit 1
echo "debian package: $(basename "$deb") installs and starts"
