#!/usr/bin/python3
"""Plain import of a five-lens flight through norva-invoke against `cp -r` of the same lens folders,
in alternating pairs, the camera's files evicted from the page cache before each run (only this
benchmark's own files: the rest of the machine keeps its cache). The import is
timed from the call of handle_flight_by_file to the event that lists the copied flight, and stops
the benchmark at once when it fails. After every run the copied photos are compared byte for byte
with the camera's.

    bench_plain_import.py BUILD_DIR [PHOTOS_PER_LENS] [BYTES_PER_PHOTO] [RUNS]
"""
import filecmp
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from import_run import camera_plan, import_flight, target_of
from alternating import load_text, pairs, report
from page_cache import evict

ROOT = Path(__file__).resolve().parents[2]
DISKS = ["1前视", "Right", "下视", "Back", "Left"]


def same_bytes(pairs_of_files, side):
    for source, copy in pairs_of_files:
        if not filecmp.cmp(source, copy, shallow=False):
            sys.exit(f"{side}: {copy} differs from {source}")


def main():
    build = Path(sys.argv[1]).resolve()
    photos = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 10_000_000
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    work = Path(tempfile.mkdtemp(prefix="norva_bench_import_"))
    try:
        plan = camera_plan(build, work, photos, "--photo-bytes", str(size))
        lenses = [work / "vol" / d for d in DISKS]

        def fresh(side):
            for folder in ("local", "data", "cp"):
                shutil.rmtree(work / folder, ignore_errors=True)
            (work / "cp").mkdir()
            evict(work / "vol")

        def norva():
            seconds = import_flight(build, work, plan)
            same_bytes([(row["path"], target_of(row)) for row in plan["rows"]], "norva")
            return seconds

        def cp():
            subprocess.run(["cp", "-r", *map(str, lenses), str(work / "cp")], check=True)

        def checked_cp():
            start = time.monotonic()
            cp()
            seconds = time.monotonic() - start
            same_bytes([(p, work / "cp" / p.relative_to(work / "vol")) for d in lenses for p in d.rglob("*.JPG")], "cp")
            return seconds

        print(load_text())
        times = pairs(norva, checked_cp, runs, fresh)
        print(f"{5 * photos} photos of {size} bytes, copies checked byte for byte (goal: ratio at most 1.2)")
        report("norva", times[0], "cp -r", times[1])
        print(load_text())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
