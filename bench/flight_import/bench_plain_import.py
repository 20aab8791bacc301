#!/usr/bin/python3
"""Plain import of a five-lens flight through norva-invoke against `cp -r` of the same lens folders,
the page cache dropped before each run when allowed (root). The import is timed from the call of
handle_flight_by_file to the event that lists the copied flight.

    bench_plain_import.py BUILD_DIR [PHOTOS_PER_LENS] [BYTES_PER_PHOTO] [RUNS]
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "integration" / "flight_import"))
from page_road import PAGE_NOW, page_copy  # noqa: E402
from session import Session  # noqa: E402

VITE_NODE = ROOT / "web" / "node_modules" / ".bin" / "vite-node"


def drop_caches():
    subprocess.run(["sync"], check=True)
    if os.geteuid() == 0:
        Path("/proc/sys/vm/drop_caches").write_text("3\n")


def main():
    build = Path(sys.argv[1])
    photos = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 10_000_000
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    work = Path(tempfile.mkdtemp(prefix="norva_bench_import_"))
    try:
        subprocess.run(["/usr/bin/python3", str(ROOT / "tests/fixtures/camera/make_camera.py"), str(work / "vol"),
                        "flight", "--photos", str(photos), "--photo-bytes", str(size), "--unique-ids",
                        "--configs", str(work / "configs.json")], check=True)
        lenses = [str(work / "vol" / d) for d in ["1前视", "Right", "下视", "Back", "Left"]]
        norva, cp = [], []
        for _ in range(runs):
            for folder in ("local", "data", "cp"):
                shutil.rmtree(work / folder, ignore_errors=True)
            (work / "cp").mkdir()
            session = Session(str(build / "bin" / "norva-invoke"), work / "data", work / "vol", work / "configs.json")
            session.wait_event("handleGPSInfo")
            rows, records = page_copy(session, VITE_NODE, work / "local", PAGE_NOW,
                                      {"sn": "SN-42", "model": "NORVAR836PRO"}, 3)
            session.call("add_copying_photos", {"record": rows})
            session.call("save_flight", {"flights": records})
            drop_caches()
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.monotonic()
            session.send("handle_flight_by_file", {"newFlights": records})
            session.wait_event("addLocalFlightByJson", limit=3600)
            norva.append(time.monotonic() - start)
            session.close()
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            drop_caches()
            start = time.monotonic()
            subprocess.run(["cp", "-r", *lenses, str(work / "cp")], check=True)
            cp.append(time.monotonic() - start)
        n, c = sum(norva) / runs, sum(cp) / runs
        print(f"{5 * photos} photos of {size} bytes: norva {n:.3f} s, cp -r {c:.3f} s, ratio {n / c:.2f} "
              f"(goal: at most 1.2); last norva run's CPU {after.ru_utime - before.ru_utime:.2f} s user, "
              f"{after.ru_stime - before.ru_stime:.2f} s system")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
