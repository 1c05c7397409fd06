#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the screenshots need.
# Skips apt entirely when everything is already present; uses sudo only when not root.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config clang-format
    clang libclang-rt-14-dev
    qt6-base-dev qt6-svg-dev libgl-dev
    libqcustomplot-dev libqcustomplot2.1-qt6
    rapidjson-dev libfast-float-dev
    googletest libgtest-dev libgmock-dev
    libbenchmark-dev
    libcli11-dev nettle-dev
    libboost-dev
    pybind11-dev python3-dev python3-numpy python3-matplotlib python3-pandas
    python3-dask python3-distributed
    xvfb xauth xdotool xclip imagemagick
    desktop-file-utils appstream dpkg-dev fakeroot file
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
