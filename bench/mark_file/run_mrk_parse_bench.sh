#!/usr/bin/env bash
# Times parsing a 100,000-record mark file (rows built, as parse_mrk_file answers them) against
# Python's struct with the same geodesy, as whole processes taking turns (bench/lib/alternating.py);
# both print the row count and the same checksum, checked after every run. The file is made in a scratch folder.
# usage: bench/mark_file/run_mrk_parse_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
work="$(mktemp -d /tmp/norva-mrk-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
file="$work/marks_100k.mrk"
"$build/bench/mark_file/mrk_parse" --write "$file" 100000
# The parse alone, best of 10 inside each process, then whole processes.
echo "norva:  $("$build/bench/mark_file/mrk_parse" --best-of 10 "$file" | tr '\n' ' ')"
echo "python: $(/usr/bin/python3 "$root/bench/mark_file/mrk_parse.py" --best-of 10 "$file" | tr '\n' ' ')"
/usr/bin/python3 "$root/bench/lib/alternating.py" --runs "${2:-10}" \
  --check "grep -q '^100000 ' $work/\$SIDE.out && { [ ! -s $work/norva.out ] || [ ! -s $work/python.out ] || cmp -s $work/norva.out $work/python.out; } || { echo \"\$SIDE: wrong rows or checksum\"; exit 1; }" \
  "norva" "$build/bench/mark_file/mrk_parse $file > $work/norva.out" \
  "python" "/usr/bin/python3 $root/bench/mark_file/mrk_parse.py $file > $work/python.out"
