#!/usr/bin/env bash
# Times parsing a 100,000-record mark file (rows built, as parse_mrk_file answers them) against
# Python's struct with the same geodesy, as whole processes; both print the same checksum.
# usage: bench/mark_file/run_mrk_parse_bench.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
work="$build/bench/mark_file/generated"
mkdir -p "$work"
file="$work/marks_100k.mrk"
[ -f "$file" ] || "$build/bench/mark_file/mrk_parse" --write "$file" 100000
# The parse alone, best of 10 inside each process, then whole processes.
echo "norva:  $("$build/bench/mark_file/mrk_parse" --best-of 10 "$file" | tr '\n' ' ')"
echo "python: $(/usr/bin/python3 "$root/bench/mark_file/mrk_parse.py" --best-of 10 "$file" | tr '\n' ' ')"
hyperfine --warmup 2 --runs 10 --export-markdown "$work/hyperfine.md" \
  -n "norva parse_mrk_file" "$build/bench/mark_file/mrk_parse $file" \
  -n "python struct" "/usr/bin/python3 $root/bench/mark_file/mrk_parse.py $file"
