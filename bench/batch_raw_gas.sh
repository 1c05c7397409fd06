#!/usr/bin/env bash
# What separating measured noble gases costs a batch: LINES samples of half-air, half-cosmogenic
# neon (with argon and 3He too, which feed the concordance), once with the separated values typed
# in and once as raw gas, on one thread, the two runs alternating ROUNDS times; the fastest of each
# and their ratio.
# Usage: bench/batch_raw_gas.sh [BINARY] [LINES] [ROUNDS]
#   BINARY  default build/src/batch/talveron-batch; LINES default 1000; ROUNDS default 15
set -euo pipefail
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/src/batch/talveron-batch}")"
lines="${2:-1000}"
rounds="${3:-15}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The same samples three ways: typed in, neon alone as raw gas, and neon, argon and 3He.
awk -v n="$lines" 'BEGIN {
    print "sample,quantity,value,sigma,profile,age_isotope,concentration,concentration_sigma" > "'"$work"'/typed.csv"
    print "sample,quantity,value,profile,ne22,ne22_sigma,ne20_22,ne20_22_sigma,ne21_22,ne21_22_sigma,trapped_ne,cosmogenic_ne20_22,age_isotope,concentration" > "'"$work"'/neon.csv"
    print "sample,quantity,value,profile,ne22,ne22_sigma,ne20_22,ne20_22_sigma,ne21_22,ne21_22_sigma,trapped_ne,cosmogenic_ne20_22,ar38,ar36_38,trapped_ar,he3,age_isotope,concentration" > "'"$work"'/gas.csv"
    split("L-Chondrite H-Chondrite LL-Chondrite", profiles, " ")
    for (i = 0; i < n; i++) {
        f = 0.3 + 0.65 * (i % 97) / 96; a = f * 0.85 + (1 - f) * 9.8; b = f * 0.9 + (1 - f) * 0.029
        p = profiles[i % 3 + 1]
        printf "S%d,22Ne/21Ne,%.6f,0.01,%s,21Ne,%.6g,%.3g\n", i, 1 / 0.9, p, 1e-8 * f * 0.9, 3e-10 * f * 0.9 > "'"$work"'/typed.csv"
        printf "S%d,22Ne/21Ne,,%s,1e-8,1e-10,%.5f,0.01,%.5f,0.001,air,0.85,21Ne,\n", i, p, a, b > "'"$work"'/neon.csv"
        printf "S%d,22Ne/21Ne,,%s,1e-8,1e-10,%.5f,0.01,%.5f,0.001,air,0.85,4e-9,%.4f,air,4e-8,21Ne,\n", i, p, a, b, 1 + 4 * (i % 13) / 12 > "'"$work"'/gas.csv"
    } }'

run() {
    local start end
    start=$(date +%s%N)
    "$binary" "$work/$1.csv" --database examples/noblegases_chondrite.json \
        --profiles examples/profiles.json -j 1 -o "$work/$1.out" 2>/dev/null
    end=$(date +%s%N)
    [ "$(grep -vc "^#" "$work/$1.out")" -eq $((lines + 1)) ] || { echo "$1: not every line written" >&2; exit 1; }
    echo $(((end - start) / 1000))
}
declare -A best=([typed]=999999999 [neon]=999999999 [gas]=999999999)
for ((r = 0; r < rounds; r++)); do
    for kind in typed neon gas; do
        t=$(run "$kind")
        ((t < best[$kind])) && best[$kind]=$t
    done
done
awk -v n="$lines" -v t="${best[typed]}" -v ne="${best[neon]}" -v g="${best[gas]}" 'BEGIN {
    printf "%d samples, one thread, fastest of the rounds: typed in %.1f ms, neon as raw gas %.1f ms (%.2fx), neon, argon and 3He %.1f ms (%.2fx)\n",
        n, t / 1000, ne / 1000, ne / t, g / 1000, g / t }'
