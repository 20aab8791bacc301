#!/bin/bash
# remove_flight of 5 folders of 2,000 photos through norva-invoke against `rm -rf`, and the rate of
# progress events.
# usage: bench/files/bench_remove_flight.sh BUILD_DIR [FOLDERS] [PHOTOS] [BYTES]
set -euo pipefail
build=${1:?build dir}
folders=${2:-5}
photos=${3:-2000}
bytes=${4:-20000}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d /tmp/norva_bench_rm.XXXXXX)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/tests/fixtures/files/make_flights.py" "$work/template" "$folders" "$photos" "$bytes"
paths=$(/usr/bin/python3 -c "import json,sys; print(json.dumps(['$work/t/flights/F%d' % i for i in range($folders)]))")
echo "{\"cmd\":\"remove_flight\",\"args\":{\"tab\":1,\"paths\":$paths}}" > "$work/call.jsonl"
echo '{"cmd":"remove_flight","args":{"tab":1,"paths":[]}}' > "$work/empty.jsonl"
hyperfine --warmup 1 --runs 5 \
  --prepare "rm -rf $work/t && cp -a $work/template $work/t" \
  -n norva "$build/bin/norva-invoke --data-dir $work/data < $work/call.jsonl > $work/out.jsonl" \
  -n rm "rm -rf $work/t/flights" \
  -n start "$build/bin/norva-invoke --data-dir $work/data < $work/empty.jsonl > /dev/null" \
  --export-json "$work/result.json"
/usr/bin/python3 - "$work/result.json" "$work/out.jsonl" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
events = [json.loads(l) for l in open(sys.argv[2]) if '"event"' in l]
running = [e["payload"]["timestamp"] for e in events if e["payload"]["progress_state"] == 0]
rate = max((sum(1 for t in running if s <= t < s + 1000) for s in running), default=0)
work = r["norva"] - r["start"]
print(f"medians: norva {r['norva']:.3f} s (of which {r['start']:.3f} s starting the core), rm -rf {r['rm']:.3f} s, "
      f"ratio {r['norva'] / r['rm']:.2f} whole, {work / r['rm']:.2f} deletion alone; "
      f"{len(running)} running events, at most {rate} in any second")
PY
