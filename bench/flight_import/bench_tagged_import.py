#!/usr/bin/python3
"""Tagged import (the camera writes positions while copying) through norva-invoke against ExifTool
batch writing of position tags into copies of the same photos: ten `exiftool -stay_open`
processes fed argument blocks by this script, and one such process. The import is timed from the
call of handle_flight_by_file to the event that lists the copied flight.

    bench_tagged_import.py BUILD_DIR [PHOTOS_PER_LENS]
"""
import resource
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "integration" / "flight_import"))
from page_road import PAGE_NOW, page_copy  # noqa: E402
from session import Session  # noqa: E402

VITE_NODE = ROOT / "web" / "node_modules" / ".bin" / "vite-node"


def block(row, target):
    tags = [f"-GPSLatitude={row['lat']}", "-GPSLatitudeRef=N", f"-GPSLongitude={row['lon']}", "-GPSLongitudeRef=E",
            f"-GPSAltitude={row['abs_alt']}", f"-XMP-drone-dji:RelativeAltitude={row['rlt_alt']}",
            f"-XMP-drone-dji:GimbalPitchDegree={row['pitch']}", f"-XMP-drone-dji:GimbalYawDegree={row['yaw']}"]
    return "\n".join(tags + ["-o", str(target), row["path"], "-execute"]) + "\n"


def exiftool_batches(rows, out, processes):
    """Writes tagged copies of the rows' photos into `out` with that many stay-open processes."""
    chunks = [rows[i::processes] for i in range(processes)]

    def run(chunk, n):
        text = "".join(block(row, out / f"{n}_{i}.JPG") for i, row in enumerate(chunk))
        subprocess.run(["exiftool", "-stay_open", "true", "-@", "-"], input=(text + "-stay_open\nfalse\n").encode(),
                       capture_output=True, check=True)

    threads = [threading.Thread(target=run, args=(c, n)) for n, c in enumerate(chunks) if c]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def timed(action):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    action()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return time.monotonic() - start, after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime


def main():
    build = Path(sys.argv[1])
    photos = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    work = Path(tempfile.mkdtemp(prefix="norva_bench_tagged_"))
    try:
        subprocess.run(["/usr/bin/python3", str(ROOT / "tests/fixtures/camera/make_camera.py"), str(work / "vol"),
                        "flight", "--photos", str(photos), "--unique-ids", "--write-pos",
                        "--configs", str(work / "configs.json")], check=True)
        session = Session(str(build / "bin" / "norva-invoke"), work / "data", work / "vol", work / "configs.json")
        session.wait_event("handleGPSInfo")
        rows, records = page_copy(session, VITE_NODE, work / "local", PAGE_NOW, {"sn": "SN-42", "model": "NORVAR836PRO"}, 3)
        session.call("add_copying_photos", {"record": rows})
        session.call("save_flight", {"flights": records})

        start = time.monotonic()
        session.send("handle_flight_by_file", {"newFlights": records})
        session.wait_event("addLocalFlightByJson", limit=3600)
        n = time.monotonic() - start
        session.close()
        results = {}
        for processes in (10, 1):
            out = work / f"out{processes}"
            out.mkdir()
            results[processes] = timed(lambda: exiftool_batches(rows, out, processes))
        ten, one = results[10][0], results[1][0]
        print(f"{len(rows)} photos: norva {n:.2f} s ({len(rows) / n:.0f} photos/s); ten exiftool {ten:.2f} s "
              f"(CPU {results[10][1]:.1f} s), ratio {n / ten:.2f} (goal: at most 1.15); one exiftool {one:.2f} s "
              f"(CPU {results[1][1]:.1f} s), {one / n:.1f}x faster (goal: at least 4x)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
