#!/usr/bin/env bash
# Measures the program side by side with a peer script on the same synthetic databases, in one
# run, and prints the ratios (absolute times are not comparable between runs on a shared machine).
#   bench/compare_with_peer.sh PEER_SCRIPT [--rows "500 5000 20000"] [--baseline BUILD_DIR] [--update-readme]
# --baseline: the bench binaries of another build (say, of the main branch, built with
# -DTALVERON_BUILD_BENCH=ON), measured in turn with this one; its figures follow in brackets.
# PEER_SCRIPT is called as: python3 PEER_SCRIPT DB.json PROFILES.json REPEATS I0 P
# Not part of the tests or CI: it takes minutes and installs python3-numpy and python3-matplotlib.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi

missing=()
for package in python3-numpy python3-matplotlib time; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_prefix=()
    [ "$(id -u)" -eq 0 ] || sudo_prefix=(sudo)
    "${sudo_prefix[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_prefix[@]}" apt-get install -y -qq "${missing[@]}"
fi

./scripts/configure.sh dev -DTALVERON_BUILD_BENCH=ON --target talveron_data_bench \
    talveron_ui_bench talveron_startup_probe talveron_make_database >/dev/null
exec /usr/bin/python3 bench/compare_with_peer.py --build build "$@"
