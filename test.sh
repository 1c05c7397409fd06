#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/configure.sh dev
ctest --preset dev "$@"
