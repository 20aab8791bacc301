#!/usr/bin/python3
"""Times the camera reading: six disks (GPS and five lenses) x FLIGHTS flights x PHOTOS photos on a
tmpfs, from the last handleDrives (the hand-over) to the last readFlightFiles, against
`find ROOTS -printf '%s\\n'`, which lists and stats every file; in alternating pairs, in folder and
in sequence mode. Every output line is stamped as it arrives, before anything parses it. Checked
after each run: one readFlightFiles for every flight; find lists at least every photo.

Usage: run_reading_bench.py NORVA_INVOKE [FLIGHTS [PHOTOS [RUNS [ROOT]]]]   (ROOT default /dev/shm)"""
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "fixtures", "camera"))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
import make_camera as fixture  # noqa: E402
from alternating import load_text, pairs, report  # noqa: E402
from camera_lines import read_until_listed  # noqa: E402

def read_camera(invoke, flags, flights):
    """Runs norva-invoke until the last flight is read; (seconds from the hand-over, lines)."""
    proc = subprocess.Popen([invoke, *flags], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    stamps = read_until_listed(proc, flights)
    if stamps.last_drives is None or stamps.listed < flights:
        sys.exit(f"the reading did not finish: {stamps.listed} of {flights} flights read")
    return stamps.last_listed - stamps.last_drives, [json.loads(r) for r in stamps.lines]


def main():
    invoke = sys.argv[1]
    flights = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    photos = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    base = sys.argv[5] if len(sys.argv) > 5 else "/dev/shm"
    root = os.path.join(base, "norva-reading-bench")
    shutil.rmtree(root, ignore_errors=True)
    volumes = os.path.join(root, "volumes")
    fixture.make_folder_camera(volumes, fixture.large_layout(flights, photos))
    roots = [os.path.join(volumes, d) for d in sorted(os.listdir(volumes))]
    expected = sum(1 for r in roots for _, _, files in os.walk(r) for f in files if f.endswith(".JPG"))
    print(load_text())
    try:
        for rule, name in ((3, "folder mode"), (1, "sequence mode")):
            configs = os.path.join(root, "configs.json")
            with open(configs, "w") as f:
                json.dump(fixture.config_rows(fixture.MODEL, 1, rule), f)

            def norva():
                shutil.rmtree(os.path.join(root, "data"), ignore_errors=True)
                seconds, lines = read_camera(invoke, ["--data-dir", os.path.join(root, "data"), "--volumes", volumes,
                                                      "--camera-configs", configs], flights)
                read = [l["payload"] for l in lines if l.get("event") == "readFlightFiles"]
                if len(read) != flights:
                    sys.exit(f"{name}: {len(read)} readFlightFiles for {flights} flights")
                return seconds

            def find():
                listed = subprocess.run(["find", *roots, "-printf", "%s\n"], stdout=subprocess.PIPE, check=True).stdout
                if listed.count(b"\n") < expected:
                    sys.exit("find listed fewer files than there are photos")

            times = pairs(norva, find, runs)
            print(f"{name}: {flights} flights x {photos} photos x 5 lenses, every flight read")
            report("norva hand-over to last readFlightFiles", times[0], "find -printf", times[1])
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(load_text())


if __name__ == "__main__":
    main()
