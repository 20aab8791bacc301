#!/usr/bin/env bash
# Six camera disks with 20 flight folders each on a tmpfs (needs root): the intake from the end of
# the arrival debounce to its last handleDrives, against find over the same roots to depth 3; then
# the CPU share of the disk-set wait while one disk is missing for 60 s.
# usage: bench/camera_intake/run_intake_bench.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
work="$(mktemp -d /tmp/norva-intake-bench.XXXXXX)"
cleanup() { umount "$work/tmpfs" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/tmpfs"
mount -t tmpfs -o size=64m tmpfs "$work/tmpfs"
volumes="$work/tmpfs/volumes"
/usr/bin/python3 "$root/tests/fixtures/camera/make_camera.py" "$volumes" five --folders 20 --configs "$work/configs.json"
bench="$build/bench/camera_intake/intake_bench"

roots=()
for disk in "$volumes"/*; do roots+=("$disk"); done
hyperfine --warmup 3 --runs 30 -N "find ${roots[*]} -maxdepth 3"
"$bench" "$volumes" "$work/configs.json" "$work/norva.log" announce 30

mv "$volumes/Left" "$work/tmpfs/Left.away"
"$bench" "$volumes" "$work/configs.json" "$work/norva.log" wait "${WAIT_SECONDS:-60}"
