#!/usr/bin/env bash
# Times read_json over 200 route files of 20,000 points each and add_wayline_json of one
# 100,000-point route, against python3's json.load and json.dump(indent=2) of the same data, as
# whole processes with a warm cache; prints the ratios.
# usage: bench/store/run_store_bench.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
bench="$build/bench/store/store_bench"
work="$build/bench/store/generated"
if [ ! -f "$work/route_100k.json" ]; then
  rm -rf "$work" && mkdir -p "$work"
  "$bench" make "$work"
fi
waylines="$work/userData/waylines"
echo "routes: $(ls "$waylines" | wc -l) files, $(du -sh "$waylines" | cut -f1)"

py_read="import json,os,sys
d=sys.argv[1]
routes=[json.load(open(os.path.join(d,n),encoding='utf-8')) for n in os.listdir(d)]
print(len(routes))"
py_add="import json,os,sys
route=json.load(open(sys.argv[1],encoding='utf-8'))
os.makedirs(sys.argv[2],exist_ok=True)
with open(os.path.join(sys.argv[2],'7.json'),'w',encoding='utf-8') as f: json.dump(route,f,indent=2,ensure_ascii=False)"

hyperfine --warmup 2 --runs 10 --export-json "$work/read.json" \
  -n "norva read_json" "$bench read $work" \
  -n "python json.load" "/usr/bin/python3 -c \"$py_read\" $waylines"
hyperfine --warmup 2 --runs 10 --export-json "$work/add.json" \
  -n "norva add_wayline_json" "$bench add $work" \
  -n "python json.dump(indent=2)" "/usr/bin/python3 -c \"$py_add\" $work/route_100k.json $work/py_out"
for f in read add; do
  /usr/bin/python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; print(sys.argv[2], 'python/norva = %.2fx' % (r[1]['mean']/r[0]['mean']))" "$work/$f.json" "$f"
done
