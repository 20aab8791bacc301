#!/usr/bin/python3
"""Times the camera reading: six disks (GPS and five lenses) x FLIGHTS flights x PHOTOS photos in
folder mode on a tmpfs, from the last handleDrives (the hand-over) to the last readFlightFiles,
against `find ROOTS -printf '%s\\n'`, which lists and stats every file.

Usage: run_reading_bench.py NORVA_INVOKE [FLIGHTS [PHOTOS [ROOT]]]   (ROOT default /dev/shm)"""
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "fixtures", "camera"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "integration", "photo_reading"))
import make_camera as fixture  # noqa: E402
import invoke  # noqa: E402


def main():
    invoke.INVOKE = sys.argv[1]
    flights = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    photos = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    base = sys.argv[4] if len(sys.argv) > 4 else "/dev/shm"
    root = os.path.join(base, "norva-reading-bench")
    shutil.rmtree(root, ignore_errors=True)
    volumes = os.path.join(root, "volumes")
    fixture.make_folder_camera(volumes, fixture.large_layout(flights, photos))
    for rule, name in ((3, "folder mode"), (1, "sequence mode")):
        configs = os.path.join(root, "configs.json")
        with open(configs, "w") as f:
            json.dump(fixture.config_rows(fixture.MODEL, 1, rule), f)
        run = invoke.Invoke(["--data-dir", os.path.join(root, "data"), "--volumes", volumes, "--camera-configs", configs])
        stamps = {}

        def seen(lines):
            if lines and lines[-1].get("event") == "handleDrives":
                stamps["handover"] = time.monotonic()
            if lines and lines[-1].get("event") == "readFlightFiles":
                stamps["last"] = time.monotonic()
            return sum(l.get("event") == "readFlightFiles" for l in lines) >= flights

        ok = run.wait_until(seen, timeout=600)
        run.finish()
        reading = stamps.get("last", 0) - stamps.get("handover", 0)
        roots = [os.path.join(volumes, d) for d in sorted(os.listdir(volumes))]
        start = time.monotonic()
        subprocess.run(["find", *roots, "-printf", "%s\n"], stdout=subprocess.DEVNULL, check=True)
        find = time.monotonic() - start
        print(f"{name}: {flights} flights x {photos} photos x 5 lenses, all announced: {ok}; "
              f"hand-over to last readFlightFiles {reading:.3f} s; find -printf {find:.3f} s; ratio {reading / find:.2f}")
    shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
