#!/usr/bin/python3
"""Tagged import (the camera writes positions while copying) through norva-invoke against what a user
would do by hand: `cp -r` of the lens folders, then ONE ExifTool batch (one process, one argument
file, one command a photo) writing the same tags into the copies. A third side replays norva's own
ExifTool input, each recorded stay-open stream into its own `exiftool -stay_open` process, all at
once, to show what ExifTool's parallelism alone gives.

A first import records norva's ExifTool input (every stay-open stream, through a recording wrapper
given as NORVA_EXIFTOOL_PATH); the batch and the replay take their tags from it. Photos are real
JPEGs of a few MB. The sides run in rotating order, the camera's files evicted from the page cache
before each run (only this benchmark's files). After every run each side's photos are checked
against the recorded import's: the tags read with `exiftool -j` (all but those written from the
clock) and the image data (from the first scan on) byte for byte. Each side's ExifTool processes run
under /usr/bin/time, so their CPU seconds (user + system) are printed beside the times.

    bench_tagged_import.py BUILD_DIR [PHOTOS_PER_LENS] [RUNS] [WIDTHxHEIGHT]

Pin it and hold a measuring slot: `slot taskset -c 4-7 bench_tagged_import.py build/default 100 5`.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from import_run import camera_plan, import_flight, target_of
from alternating import load_text, report, rounds
from page_cache import evict

ROOT = Path(__file__).resolve().parents[2]
EXIFTOOL = shutil.which("exiftool")
DISKS = ["1前视", "Right", "下视", "Back", "Left"]
# Written from the clock at each run, so different between any two runs.
CLOCK_TAGS = {"XMP-xmp:ModifyDate", "XMP-xmp:CreateDate", "XMP-norva:NorvaData", "XMP-drone-dji:DewarpData"}


def real_size_photos(rows, size):
    """Replaces the fixture's tiny photos with real JPEGs of `size` pixels of noise (a few MB each),
    every one different by its comment."""
    width, height = (int(v) for v in size.split("x"))
    with tempfile.TemporaryDirectory() as scratch:
        ppm = Path(scratch) / "noise.ppm"
        ppm.write_bytes(b"P6\n%d %d\n255\n" % (width, height) + os.urandom(width * height * 3))
        base = subprocess.run(["cjpeg", "-quality", "92", str(ppm)], check=True, capture_output=True).stdout
    for row in rows:
        comment = f"lens {row['camera']} photo {row['group_name']}".encode()
        Path(row["path"]).write_bytes(base[:2] + b"\xff\xfe" + len(comment + b"12").to_bytes(2, "big") + comment + base[2:])
    return len(base)


def exiftool_wrapper(folder, record=False):
    """An ExifTool that adds its CPU seconds to folder/cpu.<pid> (and, recording, its standard input
    to folder/stream.<pid>.args)."""
    folder.mkdir(parents=True, exist_ok=True)
    wrapper = folder / "exiftool"
    timed = f'/usr/bin/time -o "{folder}/cpu.$$" -f "%U %S" {EXIFTOOL} "$@"'
    body = f'tee "{folder}/stream.$$.args" | exec {timed}' if record else f"exec {timed}"
    wrapper.write_text(f"#!/bin/sh\n{body}\n")
    wrapper.chmod(0o755)
    return wrapper


def cpu_seconds(folder):
    """The CPU seconds the wrapper's processes spent, and the files cleared for the next run."""
    total = 0.0
    for path in folder.glob("cpu.*"):
        user, system = path.read_text().split()[-2:]
        total += float(user) + float(system)
        path.unlink()
    return total


# How norva ends a photo's command: its report on standard output ("-v"), then a line on standard
# error that closes the photo's error block ("-echo4 {ready}"); the batch and the replay need neither.
BLOCK_END = ["-v", "-echo4", "{ready}"]


def blocks_of(stream):
    """The photo blocks of a recorded stream: (target name, tag arguments, source path)."""
    blocks = []
    for text in stream.split("-execute\n")[:-1]:
        lines = text.strip("\n").split("\n")
        target = Path(lines[0][len("-filename="):]).name
        tail = len(BLOCK_END) + 1
        arguments, source = lines[1:-tail], lines[-tail] if len(lines) > tail else ""
        if not lines[0].startswith("-filename=") or lines[-len(BLOCK_END):] != BLOCK_END or not arguments:
            sys.exit(f"unexpected block in the recorded stream: {lines[:2]} … {lines[-tail:]}")
        blocks.append((target, arguments, source))
    return blocks


def replayable(stream, out):
    """The recorded stream with every target sent into `out` (same file names)."""
    lines = []
    for line in stream.splitlines():
        if line.startswith("-filename="):
            line = "-filename=" + str(out / Path(line[len("-filename="):]).name)
        lines.append(line)
    return "\n".join(lines) + "\n"


def replay(streams, program):
    failures = []

    def run(text):
        done = subprocess.run([str(program), "-stay_open", "true", "-@", "-"], input=text.encode(), capture_output=True)
        if done.returncode != 0 or b"Error" in done.stderr:
            failures.append(done.stderr.decode()[:500])

    threads = [threading.Thread(target=run, args=(text,)) for text in streams]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if failures:
        sys.exit(f"the replayed ExifTool failed: {failures[0]}")


def written_tags(files):
    found = json.loads(subprocess.run([EXIFTOOL, "-j", "-G1", "-n", "-EXIF:all", "-GPS:all", "-XMP:all", *map(str, files)],
                                      check=True, capture_output=True).stdout)
    return [{k: v for k, v in photo.items() if k not in CLOCK_TAGS and k != "SourceFile"} for photo in found]


def image_data(path):
    """A JPEG's bytes from its first start-of-scan marker on: the picture, whatever the metadata."""
    data = Path(path).read_bytes()
    start = data.find(b"\xff\xda")
    if start < 0:
        sys.exit(f"{path} has no image data")
    return data[start:]


def check_photos(side, files, expected_tags, expected_images):
    if written_tags(files) != expected_tags:
        sys.exit(f"{side}: the photos do not hold the recorded import's tags")
    for path, expected in zip(files, expected_images):
        if image_data(path) != expected:
            sys.exit(f"{side}: the image data of {path} differs from the recorded import's")


def main():
    build = Path(sys.argv[1]).resolve()
    photos = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    size = sys.argv[4] if len(sys.argv) > 4 else "2400x1800"
    work = Path(tempfile.mkdtemp(prefix="norva_bench_tagged_"))
    try:
        plan = camera_plan(build, work, photos, "--write-pos")
        rows = plan["rows"]
        photo_bytes = real_size_photos(rows, size)
        targets = [target_of(row) for row in rows]

        record = work / "record"
        import_flight(build, work, plan, env={"NORVA_EXIFTOOL_PATH": str(exiftool_wrapper(record, record=True))})
        recorded = [p.read_text() for p in sorted(record.glob("stream.*.args"))]
        blocks = [b for s in recorded for b in blocks_of(s)]
        if sorted(b[0] for b in blocks) != sorted(t.name + ".norva-part" for t in targets):
            sys.exit("the recorded streams do not hold one block per photo")
        expected_tags = written_tags(targets)  # what the recorded import wrote
        expected_images = [image_data(t) for t in targets]

        # The batch: the tags of each photo written into its cp copy, in the order of `targets`.
        cp_out = work / "cp"
        by_target = {b[0]: b for b in blocks}
        copies = []
        batch = []
        for target in targets:
            _, arguments, source = by_target[target.name + ".norva-part"]
            copy = cp_out / Path(source).relative_to(work / "vol")
            copies.append(copy)
            batch += [*arguments, "-overwrite_original", str(copy), "-execute"]
        batch_file = work / "batch.args"
        batch_file.write_text("\n".join(batch) + "\n")
        lenses = [work / "vol" / d for d in DISKS]

        replay_out = work / "replay"
        streams = [replayable(s, replay_out) for s in recorded]
        replay_files = [replay_out / (t.name + ".norva-part") for t in targets]

        meters = {name: work / "cpu" / name for name in ("norva", "batch", "replay")}
        wrappers = {name: exiftool_wrapper(folder) for name, folder in meters.items()}
        cpu = {name: [] for name in meters}

        def fresh(side):
            for folder in ("local", "data", "cp", "replay"):
                shutil.rmtree(work / folder, ignore_errors=True)
            replay_out.mkdir()
            cp_out.mkdir()
            evict(work / "vol")

        def norva():
            seconds = import_flight(build, work, plan, env={"NORVA_EXIFTOOL_PATH": str(wrappers["norva"])})
            cpu["norva"].append(cpu_seconds(meters["norva"]))
            check_photos("norva", targets, expected_tags, expected_images)
            return seconds

        def cp_and_batch():
            start = time.monotonic()
            subprocess.run(["cp", "-r", *map(str, lenses), str(cp_out)], check=True)
            done = subprocess.run([str(wrappers["batch"]), "-@", str(batch_file)], capture_output=True)
            seconds = time.monotonic() - start
            if done.returncode != 0 or b"Error" in done.stderr:
                sys.exit(f"the ExifTool batch failed: {done.stderr.decode()[:500]}")
            cpu["batch"].append(cpu_seconds(meters["batch"]))
            check_photos("cp + one batch", copies, expected_tags, expected_images)
            return seconds

        def replayed():
            start = time.monotonic()
            replay(streams, wrappers["replay"])
            seconds = time.monotonic() - start
            cpu["replay"].append(cpu_seconds(meters["replay"]))
            check_photos("replay", replay_files, expected_tags, expected_images)
            return seconds

        print(load_text())
        times = rounds((norva, cp_and_batch, replayed), runs, fresh)
        print(f"{len(rows)} photos of {photo_bytes} bytes ({size}), the five of a shot sharing one POS Id; "
              f"norva ran {len(recorded)} ExifTools ({len(blocks[0][1])} tag arguments a photo); "
              f"tags and image data of every side checked equal to the recorded import's (goal: norva at least 4x "
              f"faster than cp + one batch)")
        report("norva", times[0], "cp -r + one exiftool batch", times[1],
               f"{len(recorded)} exiftool -stay_open replaying norva's streams", times[2])
        for name, values in cpu.items():
            print(f"ExifTool CPU of {name}: median {statistics.median(values):.1f} s "
                  f"({1000 * statistics.median(values) / len(rows):.1f} ms a photo)")
        print(load_text())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
