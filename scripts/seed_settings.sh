#!/usr/bin/env bash
# Writes a first settings.json that points at the example database and profile repository,
# so that a newcomer sees results at once. The repository is copied next to the settings, since the
# program rewrites it after every edit. Usage: scripts/seed_settings.sh <settings.json>
set -euo pipefail
target="$1"
examples="$(cd "$(dirname "$0")/../examples" && pwd)"
database="$examples/noblegases_chondrite.json"
profiles="$(cd "$(dirname "$target")" && pwd)/profiles.json"
[ -e "$profiles" ] || cp "$examples/profiles.json" "$profiles"
printf '%s' "{
    \"version\": 1,
    \"profilePath\": \"$profiles\",
    \"profile\": \"L-Chondrite\",
    \"databasePath\": \"$database\",
    \"databaseType\": \"NobleGases\",
    \"tableUnits\": \"ccSTP/g/Ma\",
    \"tableScaling\": 9,
    \"isotopeA\": \"22Ne\",
    \"flagRatiometric\": false,
    \"isotopeB\": \"21Ne\",
    \"applyCorrectionFactor\": false,
    \"correctionFactor\": 0.978,
    \"myProductionRate_value\": 3.0,
    \"myProductionRate_scaling\": -9,
    \"myProductionRate_units\": \"ccSTP/g/Ma\",
    \"filter_minimumRadius\": null,
    \"filter_maximumRadius\": null,
    \"filter_maximumPercent\": null,
    \"myColormap\": \"viridis\",
    \"invertColormap\": false
}" > "$target"
