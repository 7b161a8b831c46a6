#!/usr/bin/env bash
# Installs the build into a scratch root (DESTDIR) and checks that every file lands where the FHS,
# desktop environments and systemd look for it, and that the desktop's own validators accept
# the launcher entry and the metainfo, and systemd the server's unit.
#
#   install_layout.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
id=io.aviora.Aviora
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch" "${CMAKE:-cmake}" --install "$build" --prefix /usr >"$scratch/install.log" ||
    { cat "$scratch/install.log"; exit 1; }
root="$scratch/usr"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for program in aviora aviora-server; do
    [[ -x "$root/bin/$program" ]] || fail "bin/$program is missing or not executable"
done
unit="$root/lib/systemd/system/aviora-server.service"
for file in "share/applications/$id.desktop" lib/systemd/system/aviora-server.service "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg" share/doc/aviora/LICENSE; do
    [[ -s "$root/$file" ]] || fail "$file is missing or empty"
done

# A PNG's header holds its width and height as two big-endian words at byte 16; a size the
# folder does not promise would be scaled (blurred) by every desktop that uses it.
png_size() {
    local words
    words=($(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n' | sed -E 's/(.{8})(.{8})/\1 \2/'))
    echo "$((16#${words[0]}))x$((16#${words[1]}))"
}
for size in 16 24 32 48 64 128 256 512; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if [[ ! -s "$png" ]]; then
        fail "the ${size}x${size} icon is missing"
    elif [[ "$(png_size "$png")" != "${size}x${size}" ]]; then
        fail "the ${size}x${size} icon is $(png_size "$png")"
    fi
done

desktop="$root/share/applications/$id.desktop"
metainfo="$root/share/metainfo/$id.metainfo.xml"
grep -qx "Exec=aviora" "$desktop" || fail "the launcher does not start aviora from the PATH"
grep -qx "Icon=$id" "$desktop" || fail "the launcher names another icon than $id"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the metainfo has no release $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# The unit starts the server the install put under the prefix, confined, and again if it fails.
grep -qE '^ExecStart=/usr/bin/aviora-server( |$)' "$unit" ||
    fail "the unit does not start /usr/bin/aviora-server: $(grep '^ExecStart=' "$unit" || true)"
for setting in DynamicUser=yes NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes \
    PrivateTmp=yes Restart=on-failure; do
    grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done

# CI installs both validators (scripts/install-deps.sh --test); elsewhere a missing one is said.
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $id.desktop"
else
    echo "not checked: desktop-file-validate is missing (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --explain "$metainfo" ||
        fail "appstreamcli refuses $id.metainfo.xml"
else
    echo "not checked: appstreamcli is missing (appstream)"
fi

# systemd looks for the program at its installed path, which on this machine is in the scratch
# root: a copy of the unit that names it there is checked in its place.
if command -v systemd-analyze >/dev/null; then
    mkdir -p "$scratch/verify"
    sed "s|^ExecStart=/usr/bin/|ExecStart=$root/bin/|" "$unit" >"$scratch/verify/aviora-server.service"
    # It passes over a line it cannot read with a word and exit 0: clean is no word at all.
    if ! said="$(systemd-analyze verify --man=no "$scratch/verify/aviora-server.service" 2>&1)" ||
        [[ -n "$said" ]]; then
        fail "systemd-analyze finds fault with aviora-server.service:"
        echo "$said"
    fi
else
    echo "not checked: systemd-analyze is missing (systemd)"
fi

if ((failures)); then
    echo "$failures failure(s); installed files:"
    (cd "$scratch" && find . -type f | sort)
    exit 1
fi
echo "install layout: all files in place"
