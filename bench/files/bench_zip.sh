#!/bin/bash
# handle_zip_file through norva-invoke against `unzip -q` on a firmware-like archive of ~500 MB.
# usage: bench/files/bench_zip.sh BUILD_DIR [SIZE_MB]
set -euo pipefail
build=${1:?build dir}
size=${2:-500}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/norva_bench_zip.XXXXXX)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_firmware_archive.py" "$work/fw.zip" "$size"
echo "{\"cmd\":\"handle_zip_file\",\"args\":{\"path\":\"$work/fw.zip\"}}" > "$work/call.jsonl"
hyperfine --warmup 1 --runs 5 \
  --prepare "rm -rf $work/fw $work/u" \
  -n norva "$build/bin/norva-invoke --data-dir $work/data < $work/call.jsonl" \
  -n unzip "unzip -q -o $work/fw.zip -d $work/u" \
  --export-json "$work/result.json"
/usr/bin/python3 - "$work/result.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"medians: norva {r['norva']:.3f} s, unzip {r['unzip']:.3f} s, ratio {r['norva'] / r['unzip']:.2f}")
PY
