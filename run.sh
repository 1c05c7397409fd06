#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in run/, a working directory of its own.
# On the very first run, run/settings.json is seeded so that the example data show at once.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/configure.sh dev --target talveron
mkdir -p run
if [ ! -e run/settings.json ]; then
    ./scripts/seed_settings.sh run/settings.json
fi
cd run
exec ../build/src/app/talveron "$@"
