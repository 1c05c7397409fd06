#!/usr/bin/env bash
# The batch tool over sample lines made from examples/samples_relations.csv (each example line
# again under a numbered name) with --relations and the relations' columns, against the same
# lines without them and without --relations, in the same run, alternating: wall time of each,
# the best of ROUNDS, and their ratio. Peak resident memory of the run with the relations.
# Usage: bench/batch_relations.sh [BINARY] [LINES] [ROUNDS]
#   BINARY  default build/src/batch/talveron-batch; LINES default 1000; ROUNDS default 5
set -euo pipefail
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/src/batch/talveron-batch}")"
lines="${2:-1000}"
rounds="${3:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk -v n="$lines" 'NR == 1 { print; next } { rows[++k] = $0 }
    END { for (i = 0; i < n; i++) { r = rows[i % k + 1]; p = index(r, ",");
              print substr(r, 1, p - 1) "-" i substr(r, p) } }' examples/samples_relations.csv \
    >"$work/with.csv"
# The same lines without the columns only the relations read (x, its σ, the class, 83Kr).
python3 - "$work/with.csv" "$work/without.csv" <<'PY'
import csv, sys
drop = {"shielding_ratio", "shielding_ratio_sigma", "class", "conc_83Kr", "conc_83Kr_sigma"}
with open(sys.argv[1], newline="") as f, open(sys.argv[2], "w", newline="") as g:
    rows = list(csv.reader(f))
    keep = [i for i, name in enumerate(rows[0]) if name not in drop]
    w = csv.writer(g, lineterminator="\n")
    for row in rows:
        w.writerow([row[i] for i in keep])
PY
common=(--database examples/noblegases_chondrite.json --profiles examples/profiles.json)
# Wall seconds (to the microsecond) and peak RSS in kB of one run.
seconds() { local start=$EPOCHREALTIME
            /usr/bin/time -f "%M" "$@" >/dev/null 2>"$work/t" || { cat "$work/t" >&2; exit 1; }
            awk -v a="$start" -v b="$EPOCHREALTIME" -v m="$(tail -1 "$work/t")" \
                'BEGIN { printf "%.6f %s\n", b - a, m }'; }
best_with=999; best_without=999; rss=0
for ((i = 0; i < rounds; i++)); do
    read -r t m < <(seconds "$binary" "$work/with.csv" "${common[@]}" \
        --relations examples/relations/eugster1988.json -o "$work/out_with.csv")
    best_with=$(awk -v a="$best_with" -v b="$t" 'BEGIN { print (b < a ? b : a) }'); rss=$m
    read -r t m < <(seconds "$binary" "$work/without.csv" "${common[@]}" -o "$work/out_without.csv")
    best_without=$(awk -v a="$best_without" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
done
awk -v n="$lines" -v w="$best_with" -v o="$best_without" -v r="$rss" 'BEGIN {
    printf "%d samples: with relations %.3f s, without %.3f s (best of the rounds), ratio %.2f; peak RSS with them %.1f MB\n",
        n, w, o, (o > 0 ? w / o : 0), r / 1024 }'
