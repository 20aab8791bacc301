#!/usr/bin/python3
"""How long the page's file commands wait while a long geotag runs.

norva-invoke tags PHOTOS photos in place (write_pos_exif: chunks of 50 for five ExifTool sessions).
Once the job has written its first photos, the script sends read_file_to_string, read_json and
get_folder_size (a small folder) one after the other, each after the previous one answered and a
pause of --interval ms, until the job has answered; it prints the median and the largest time from
writing a call's line to reading its reply, and how long the job took. Goal: every file command
within 100 ms while the job runs.

--exiftool real (the default) tags real photos of 64x48 (copies of one fixture photo) with the
ExifTool on PATH; --exiftool standin answers every photo after --pause ms without writing
(tests/integration/file_work/exiftool_standin.pl), which holds the sessions as long without the
CPU of real writes.

usage: bench/dispatch/file_reads_beside_geotag.py [BUILD_DIR] [--photos N] [--exiftool real|standin]
                                                  [--pause MS] [--interval MS]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from quick_calls_beside_walks import Invoke  # noqa: E402

CONFIG = {"label": "NORVA T587 PRO", "model": "NORVAT587PRO", "storageType": 1, "cameraType": 3, "sensorWidth": 35.9,
          "sensorHeight": 24, "pixelWidth": 8192, "pixelHeight": 5460, "pixelSize": 4.39, "focalLength": 35,
          "sideFocalLength": 56, "lifeCycle": 200000, "focalLength35mm": 1, "inWayline": True, "rule": 3,
          "writePos": False, "inCalculator": True, "cx": 4096.5, "cy": 2730}


def make_photos(folder, count):
    subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tests/fixtures/exiftool/make_photos.py"), folder,
                    "p0.JPG", "--size", "64x48"], check=True)
    first = os.path.join(folder, "p0.JPG")
    for i in range(1, count):
        shutil.copyfile(first, os.path.join(folder, f"p{i}.JPG"))
    return [os.path.join(folder, f"p{i}.JPG") for i in range(count)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build/default")
    parser.add_argument("--photos", type=int, default=5000)
    parser.add_argument("--exiftool", choices=("real", "standin"), default="real")
    parser.add_argument("--pause", type=int, default=10, help="the stand-in's pause a photo, ms")
    parser.add_argument("--interval", type=int, default=50, help="pause between file commands, ms")
    options = parser.parse_args()
    program = os.path.join(options.build, "bin", "norva-invoke")

    with tempfile.TemporaryDirectory(prefix="norva_bench_file_reads.") as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        configs = os.path.join(work, "configs.json")
        with open(configs, "w") as out:
            json.dump([CONFIG], out)
        note = os.path.join(work, "note.txt")
        with open(note, "w") as out:
            out.write("航线 1\n")
        small = os.path.join(work, "small")
        os.makedirs(small)
        with open(os.path.join(small, "a.JPG"), "wb") as out:
            out.write(b"abc")
        env = {}
        if options.exiftool == "standin":
            paths = [os.path.join(work, "photos", f"p{i}.JPG") for i in range(options.photos)]
            env = {"NORVA_EXIFTOOL_PATH": os.path.join(ROOT, "tests/integration/file_work/exiftool_standin.pl"),
                   "NORVA_STANDIN_PAUSE_MS": str(options.pause)}
        else:
            paths = make_photos(os.path.join(work, "photos"), options.photos)
        rows = [{"camera": 3, "group_name": "g", "path": p, "copy": True, "lat": 30.5, "lon": 120.25,
                 "abs_alt": 80.5} for p in paths]

        invoke = Invoke(program, data, ("--camera-configs", configs), env)
        job_line, job_sent = invoke.send("write_pos_exif", {"model": "NORVAT587PRO", "drone": "M300", "sn": "SN0A17",
                                                            "optPath": "", "photos": rows,
                                                            "channel": "__CHANNEL__:1"})
        invoke.wait_channel(1)
        calls = [("read_file_to_string", {"path": note}), ("read_json", {"jsonType": 0}),
                 ("get_folder_size", {"path": small})]
        waits = {name: [] for name, _ in calls}
        turn = 0
        while job_line not in invoke.replies:
            name, args = calls[turn % len(calls)]
            line, sent = invoke.send(name, args)
            at, reply = invoke.wait(line)
            if not reply["ok"]:
                sys.exit(f"{name} failed: {reply}")
            if job_line not in invoke.replies:  # answered while the job still ran
                waits[name].append(at - sent)
            turn += 1
            time.sleep(options.interval / 1000)
        job_at, job_reply = invoke.wait(job_line)
        written = invoke.channel_total
        invoke.close()

    print(f"{options.photos} photos tagged in place ({options.exiftool} ExifTool"
          f"{f', {options.pause} ms a photo' if options.exiftool == 'standin' else ', 64x48'}) in "
          f"{job_at - job_sent:.1f} s, {written} reported written, reply {json.dumps(job_reply['value'])}; "
          f"{os.cpu_count()} processors, load {os.getloadavg()[0]:.1f}")
    for name, times in waits.items():
        if not times:
            print(f"{name}: no call answered while the job ran")
            continue
        print(f"{name}: {len(times)} calls during the job, reply after median {statistics.median(times) * 1e3:.1f} ms, "
              f"max {max(times) * 1e3:.1f} ms (goal 100 ms)")


if __name__ == "__main__":
    main()
