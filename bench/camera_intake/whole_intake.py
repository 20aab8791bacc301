#!/usr/bin/python3
"""The camera intake as a user waits for it: norva-invoke runs over an empty volumes root, the six
prepared disks (GPS with POS files, five lenses with thousands of photos) are moved in at once,
and the time runs from their arrival to the last flight listed (the last readFlightFiles). The
arrival debounce (3 s) is inside that time and printed apart. Against `find ROOTS -printf` over the
same disks, in alternating pairs. Checked each run: every flight listed.

    whole_intake.py NORVA_INVOKE WORK [FLIGHTS [PHOTOS [RUNS]]]
"""
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "fixtures", "camera"))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
import make_camera as fixture  # noqa: E402
from alternating import load_text, pairs, report  # noqa: E402
from camera_lines import read_until_listed  # noqa: E402

DEBOUNCE_S = 3.0


def main():
    invoke, work = sys.argv[1], sys.argv[2]
    flights = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    photos = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 4
    volumes = os.path.join(work, "volumes")
    staged = os.path.join(volumes, ".staged")  # names starting with "." are no volumes
    fixture.make_folder_camera(staged, fixture.large_layout(flights, photos))
    disks = sorted(os.listdir(staged))
    configs = os.path.join(work, "configs.json")
    with open(configs, "w") as f:
        json.dump(fixture.config_rows(fixture.MODEL, 1, 3), f)
    first_drives = []

    def norva():
        shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
        proc = subprocess.Popen([invoke, "--data-dir", os.path.join(work, "data"), "--volumes", volumes,
                                 "--camera-configs", configs], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        time.sleep(1)  # the listener is up
        arrived = time.monotonic()
        for disk in disks:
            os.rename(os.path.join(staged, disk), os.path.join(volumes, disk))
        stamps = read_until_listed(proc, flights)
        for disk in disks:
            os.rename(os.path.join(volumes, disk), os.path.join(staged, disk))
        if stamps.listed < flights or stamps.first_drives is None:
            sys.exit(f"the intake did not finish: {stamps.listed} of {flights} flights listed")
        first_drives.append(stamps.first_drives - arrived)
        return stamps.last_listed - arrived

    def find():
        subprocess.run(["find", *[os.path.join(staged, d) for d in disks], "-printf", "%s\n"],
                       stdout=subprocess.DEVNULL, check=True)

    print(load_text())
    times = pairs(norva, find, runs)
    ordered = sorted(first_drives)
    print(f"{flights} flights x {photos} photos x 5 lenses with POS rows, every flight listed; arrival debounce "
          f"{DEBOUNCE_S:.1f} s inside norva's time; first handleDrives after the arrival: median "
          f"{ordered[len(ordered) // 2]:.3f} s")
    report("norva disks arriving to last flight listed", times[0], "find -printf", times[1])
    after = sorted(t - DEBOUNCE_S for t in times[0])
    print(f"norva without the debounce: median {after[len(after) // 2]:.3f} s, min {after[0]:.3f} s")
    print(load_text())


if __name__ == "__main__":
    main()
