#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs what is missing, configures and builds a preset.
# Usage: scripts/configure.sh <preset> [build targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="$1"
shift
./scripts/install_deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "$@"
