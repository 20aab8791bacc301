#!/usr/bin/env bash
# write_pos_exif in place on COUNT photos of WxH through norva-invoke, against the same argument
# blocks fed by this script to one "exiftool -stay_open" process, and split over five processes;
# the three sides take turns leading (bench/lib/alternating.py). Every run starts from fresh copies
# of the photos, written out with sync before the clock starts, and is checked afterwards: every
# photo holds its GPS position. Generated files go to a scratch folder under /tmp.
# usage: bench/geotag/run_geotag_bench.sh [BUILD_DIR] [COUNT] [WxH] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
count="${2:-200}"
size="${3:-6000x4000}"
runs="${4:-4}"
work="$(mktemp -d /tmp/norva-geotag-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos" "$work/data"
names=(); for ((i = 0; i < count; ++i)); do names+=("p$i.JPG"); done
/usr/bin/python3 "$root/tests/fixtures/exiftool/make_photos.py" "$work/originals" p0.JPG --size "$size"
for n in "${names[@]}"; do cp "$work/originals/p0.JPG" "$work/originals/$n" 2>/dev/null || true; done
"$build/bench/geotag/geotag_blocks" "$work/photos" "$count" 5
cat "$work/photos"/blocks-*.args | grep -v -e '^-stay_open$' -e '^false$' > "$work/one.args"
printf -- '-stay_open\nfalse\n' >> "$work/one.args"
cat > "$work/configs.json" <<'JSON'
[{"label":"NORVA T587 PRO","model":"NORVAT587PRO","storageType":1,"cameraType":3,"sensorWidth":35.9,"sensorHeight":24,"pixelWidth":8192,"pixelHeight":5460,"pixelSize":4.39,"focalLength":35,"sideFocalLength":56,"lifeCycle":200000,"focalLength35mm":1,"inWayline":true,"rule":3,"writePos":false,"inCalculator":true,"cx":4096.5,"cy":2730}]
JSON
printf '{"cmd":"write_pos_exif","args":{"model":"NORVAT587PRO","drone":"M300","sn":"SN0A17","optPath":"","photos":%s,"channel":"__CHANNEL__:1"}}\n' \
  "$(cat "$work/photos/rows.json")" > "$work/call.jsonl"
echo "$count photos of $size, every photo checked for its GPS position after each run"
/usr/bin/python3 "$root/bench/lib/alternating.py" --runs "$runs" \
  --prepare "rm -f $work/photos/*.JPG && cp $work/originals/*.JPG $work/photos/ && sync" \
  --check "test \$(exiftool -q -q -n -p '\$GPS:GPSLatitude' $work/photos/*.JPG | grep -c .) -eq $count || { echo \"\$SIDE left photos without a position\"; exit 1; }" \
  "norva write_pos_exif" "$build/bin/norva-invoke --data-dir $work/data --camera-configs $work/configs.json < $work/call.jsonl > /dev/null 2>&1" \
  "one exiftool -stay_open" "exiftool -stay_open true -@ $work/one.args > /dev/null" \
  "five exiftool processes" "for k in 0 1 2 3 4; do exiftool -stay_open true -@ $work/photos/blocks-\$k.args > /dev/null & done; wait"
