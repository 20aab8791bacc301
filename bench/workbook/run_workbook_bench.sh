#!/usr/bin/env bash
# Times loading a 200-row encrypted configuration workbook (decrypt and read) as whole processes:
# norva's reader against python3 with msoffcrypto-tool and openpyxl; then the bare key derivation
# (100,000 SHA-512 spins) that bounds the decryption.
# usage: bench/workbook/run_workbook_bench.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
work="$build/bench/workbook/generated"
mkdir -p "$work"
file="$work/config_200.xlsx"
[ -f "$file" ] || /usr/bin/python3 "$root/bench/workbook/make_bench_workbook.py" "$file" 200
loader="$build/bench/workbook/load_workbook"
py="import io,sys,msoffcrypto,openpyxl
f=msoffcrypto.OfficeFile(open(sys.argv[1],'rb')); f.load_key(password='zolvik'); b=io.BytesIO(); f.decrypt(b)
ws=openpyxl.load_workbook(b, read_only=True)['config']; print(sum(1 for _ in ws.iter_rows(min_row=2)))"

hyperfine --warmup 2 --runs 20 --export-markdown "$work/hyperfine.md" --export-json "$work/hyperfine.json" \
  -n "norva load_workbook" "$loader $file" \
  -n "python msoffcrypto + openpyxl" "/usr/bin/python3 -c \"$py\" $file" \
  -n "100,000 SHA-512 spins alone" "$loader --spins"
