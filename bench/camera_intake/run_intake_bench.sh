#!/usr/bin/env bash
# The camera intake as a user waits for it (whole_intake.py: disks arriving to the last flight
# listed, debounce printed apart, against find), then the CPU share of the disk-set wait while one
# disk is missing. Everything is generated under a scratch folder in /tmp (a tmpfs when root).
# usage: bench/camera_intake/run_intake_bench.sh [BUILD_DIR] [FLIGHTS] [PHOTOS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
work="$(mktemp -d /tmp/norva-intake-bench.XXXXXX)"
cleanup() { umount "$work/tmpfs" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/tmpfs"
if [ "$(id -u)" = 0 ]; then mount -t tmpfs -o size=512m tmpfs "$work/tmpfs"; fi
/usr/bin/python3 "$root/bench/camera_intake/whole_intake.py" "$build/bin/norva-invoke" "$work/tmpfs" "${2:-10}" "${3:-200}"

volumes="$work/tmpfs/wait"
/usr/bin/python3 "$root/tests/fixtures/camera/make_camera.py" "$volumes" five --folders 20 --configs "$work/configs.json"
mv "$volumes/Left" "$work/tmpfs/Left.away"
"$build/bench/camera_intake/intake_bench" "$volumes" "$work/configs.json" "$work/norva.log" wait "${WAIT_SECONDS:-20}"
