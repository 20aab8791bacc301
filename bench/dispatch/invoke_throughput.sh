#!/usr/bin/env bash
# Throughput of the dispatcher through norva-invoke: N small commands on standard input, the time
# of the whole run minus the time of a run without commands, divided by N.
# Usage: bench/dispatch/invoke_throughput.sh [build dir] [N]
set -euo pipefail
build=${1:-build/default}
n=${2:-200000}
invoke="$build/bin/norva-invoke"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < n; i++)); do echo '{"cmd":"add_log","args":{"level":"debug","data":"page loaded"}}'; done > "$work/calls.jsonl"
: > "$work/none.jsonl"
"$invoke" --data-dir "$work/data" < "$work/none.jsonl" > /dev/null  # first start creates the database
hyperfine --warmup 1 --runs 5 --export-json "$work/times.json" \
  "$invoke --data-dir $work/data < $work/none.jsonl > /dev/null" \
  "$invoke --data-dir $work/data < $work/calls.jsonl > /dev/null" > /dev/null
/usr/bin/python3 - "$work/times.json" "$n" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
empty, full = runs[0]["median"], runs[1]["median"]
n = int(sys.argv[2])
print(f"start-up alone: {empty * 1e3:.1f} ms; {n} commands: {full * 1e3:.1f} ms")
print(f"per command through norva-invoke (read line, parse, dispatch, print reply): {(full - empty) / n * 1e6:.2f} us")
print(f"goal 20 us: ratio {20 / ((full - empty) / n * 1e6):.1f}x under the goal")
PY
