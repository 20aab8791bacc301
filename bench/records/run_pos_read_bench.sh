#!/usr/bin/env bash
# Times reading the generated 100,000-row camera POS file into records, against Python's
# csv.DictReader over the same file, as whole processes; then prints peak memory of each.
# usage: bench/records/run_pos_read_bench.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
work="$build/bench/records/generated"
mkdir -p "$work"
file="$work/pos_100k.csv"
[ -f "$file" ] || /usr/bin/python3 "$root/tests/fixtures/records/make_pos_file.py" "$file" 100000
reader="$build/bench/records/read_pos_file"
py_stream="import csv,sys
n=0
for row in csv.DictReader(open(sys.argv[1], encoding='utf-8-sig', errors='surrogateescape', newline='')): n+=1
print(n)"
py_keep="import csv,sys
rows=list(csv.DictReader(open(sys.argv[1], encoding='utf-8-sig', errors='surrogateescape', newline='')))
print(len(rows))"

echo "file: $file ($(stat -c %s "$file") bytes)"
hyperfine --warmup 2 --runs 10 --export-markdown "$work/hyperfine.md" \
  -n "norva reader" "$reader $file" \
  -n "norva reader, records kept" "$reader --keep $file" \
  -n "python csv.DictReader" "/usr/bin/python3 -c \"$py_stream\" $file" \
  -n "python csv.DictReader, rows kept" "/usr/bin/python3 -c \"$py_keep\" $file"

echo "peak memory (max resident KiB):"
for name in stream keep; do
  if [ $name = keep ]; then args="--keep $file"; py="$py_keep"; else args="$file"; py="$py_stream"; fi
  ours=$(/usr/bin/time -f %M "$reader" $args 2>&1 >/dev/null)
  theirs=$(/usr/bin/time -f %M /usr/bin/python3 -c "$py" "$file" 2>&1 >/dev/null)
  echo "  $name: norva $ours, python $theirs"
done
