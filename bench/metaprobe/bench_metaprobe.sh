#!/usr/bin/env bash
# Per-photo cost of metaprobe, process start included, against ExifTool:
#   1. metaprobe fed the zero-filled first 102400 bytes of a fixture photo;
#   2. `exiftool -n -j` of the same photo (one process per photo);
#   3. one `exiftool -n -j` over a folder of 1000 copies of it, divided by 1000.
# Also the peak memory (maximum resident set) of one metaprobe run.
# Usage: bench/metaprobe/bench_metaprobe.sh [BUILD_DIR] [FIXTURE_NAME]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
fixture="${2:-dji_rtk.jpg}"
probe="$build/bin/metaprobe"
[ -x "$probe" ] || { echo "build metaprobe first: $probe" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/tests/fixtures/metaprobe/make_fixtures.py" "$work/fixtures"
photo="$work/fixtures/$fixture"
/usr/bin/python3 - "$photo" "$work/head.bin" <<'PY'
import sys
data = open(sys.argv[1], "rb").read(102400)
open(sys.argv[2], "wb").write(data + b"\0" * (102400 - len(data)))
PY
mkdir "$work/folder"
for i in $(seq -w 1 1000); do cp "$photo" "$work/folder/photo_$i.jpg"; done
arg="$(printf '%s' "$photo" | base64 -w0)"

export TZ=Asia/Shanghai
hyperfine --warmup 20 --min-runs 300 --export-json "$work/probe.json" \
  "'$probe' '$arg' < '$work/head.bin' > /dev/null"
hyperfine --warmup 3 --min-runs 20 --export-json "$work/single.json" \
  "exiftool -n -j '$photo' > /dev/null"
hyperfine --warmup 1 --runs 5 --export-json "$work/batch.json" \
  "exiftool -n -j '$work/folder' > /dev/null"

/usr/bin/time -v "$probe" "$arg" < "$work/head.bin" > /dev/null 2> "$work/time.txt"
peak_kb="$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time.txt")"

/usr/bin/python3 - "$work" "$fixture" "$peak_kb" <<'PY'
import json, sys
work, fixture, peak_kb = sys.argv[1], sys.argv[2], int(sys.argv[3])
mean = lambda name: json.load(open(f"{work}/{name}.json"))["results"][0]["mean"]
probe, single, batch = mean("probe"), mean("single"), mean("batch") / 1000
print(f"\nfixture {fixture}")
print(f"metaprobe per photo:            {probe * 1e3:8.3f} ms")
print(f"exiftool -n -j per photo:       {single * 1e3:8.3f} ms  ({single / probe:6.1f}x metaprobe; goal >= 20x)")
print(f"exiftool batch, per photo:      {batch * 1e3:8.3f} ms  ({batch / probe:6.1f}x metaprobe; goal > 1x)")
print(f"metaprobe peak memory:          {peak_kb / 1024:8.2f} MB (goal < 8 MB)")
PY
