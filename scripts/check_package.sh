#!/usr/bin/env bash
# Checks what a user installs: the desktop entry and the AppStream metainfo validate, `cmake
# --install` lays out the files in the standard places, and the .deb builds, installs with its
# Debian dependencies and its program answers --version. Needs a configured and built tree.
# Usage: scripts/check_package.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
id=org.talveron.Talveron

desktop-file-validate "packaging/$id.desktop"
appstreamcli validate --no-net "packaging/$id.metainfo.xml"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/usr" >/dev/null
for f in bin/talveron \
         share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png \
         share/talveron/examples/profiles.json \
         share/talveron/examples/noblegases_chondrite.json \
         share/talveron/examples/radionuclides_chondrite.json; do
    [ -s "$stage/usr/$f" ] || { echo "cmake --install left out $f" >&2; exit 1; }
done
desktop-file-validate "$stage/usr/share/applications/$id.desktop"

(cd "$build" && cpack -G DEB -B "$stage/package" >/dev/null)
deb="$(ls "$stage"/package/talveron_*.deb)"
depends="$(dpkg-deb --field "$deb" Depends)"
echo "$(basename "$deb"): Depends: $depends"
for needed in libqt6widgets6 libqt6svg6 libqcustomplot2.1-qt6; do
    grep -q "$needed" <<<"$depends" || { echo "the .deb does not depend on $needed" >&2; exit 1; }
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
trap '"${sudo_cmd[@]}" apt-get remove -y -qq talveron >/dev/null; rm -rf "$stage"' EXIT
version="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen /usr/bin/talveron --version)"
[ "$version" = "talveron $(dpkg-deb --field "$deb" Version)" ] \
    || { echo "installed talveron --version says '$version'" >&2; exit 1; }
echo "installed: $version"
# The Python module, where it was built, imports in Debian's Python from the installed package.
# grep reads the whole listing (no -q), so that dpkg-deb never writes into a closed pipe.
if dpkg-deb --contents "$deb" | grep '/dist-packages/talveron' >/dev/null; then
    (cd / && /usr/bin/python3 -c 'import talveron; print("installed:", talveron.__file__)')
fi
