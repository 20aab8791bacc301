#!/usr/bin/python3
"""Tagged import (the camera writes positions while copying) through norva-invoke against ExifTool
doing exactly the same writing by hand: a first import records norva's own ExifTool input (every
stay-open stream, through a recording wrapper given as NORVA_EXIFTOOL_PATH); the peer replays those
streams, each into its own `exiftool -stay_open` process, all at once, with only the target
folder changed. Photos are real JPEGs of a few MB. Norva and the peer run in alternating pairs;
after every run the tags each side wrote are read with `exiftool -j` and must be those of the
recorded import (all but the writing time in the XMP), photo for photo.

    bench_tagged_import.py BUILD_DIR [PHOTOS_PER_LENS] [RUNS] [WIDTHxHEIGHT]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from import_run import camera_plan, import_flight, target_of
from alternating import load_text, pairs, report

ROOT = Path(__file__).resolve().parents[2]
EXIFTOOL = shutil.which("exiftool")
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


def recording_wrapper(folder):
    wrapper = folder / "exiftool"
    wrapper.write_text(f'#!/bin/sh\ntee "{folder}/stream.$$.args" | exec {EXIFTOOL} "$@"\n')
    wrapper.chmod(0o755)
    return wrapper


def replayable(stream, out):
    """The recorded stream with every target sent into `out` (same file names)."""
    lines = []
    for line in stream.splitlines():
        if line.startswith("-filename="):
            line = "-filename=" + str(out / Path(line[len("-filename="):]).name)
        lines.append(line)
    return "\n".join(lines) + "\n"


def replay(streams):
    def run(text):
        done = subprocess.run([EXIFTOOL, "-stay_open", "true", "-@", "-"], input=text.encode(), capture_output=True)
        if done.returncode != 0 or b"Error" in done.stderr:
            sys.exit(f"the replayed ExifTool failed: {done.stderr.decode()[:500]}")

    threads = [threading.Thread(target=run, args=(text,)) for text in streams]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def written_tags(files):
    found = json.loads(subprocess.run([EXIFTOOL, "-j", "-G1", "-n", "-EXIF:all", "-GPS:all", "-XMP:all", *map(str, files)],
                                      check=True, capture_output=True).stdout)
    return [{k: v for k, v in photo.items() if k not in CLOCK_TAGS and k != "SourceFile"} for photo in found]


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
        record.mkdir()
        import_flight(build, work, plan, env={"NORVA_EXIFTOOL_PATH": str(recording_wrapper(record))})
        recorded = [p.read_text() for p in sorted(record.glob("stream.*.args"))]
        if sum(s.count("-execute\n") for s in recorded) != len(rows):
            sys.exit("the recorded streams do not hold one block per photo")
        peer_out = work / "peer"
        streams = [replayable(s, peer_out) for s in recorded]
        peer_files = [peer_out / (t.name + ".norva-part") for t in targets]

        expected = written_tags(targets)  # what the recorded import wrote

        def fresh(side):
            for folder in (("local", "data") if side == 0 else ("peer",)):
                shutil.rmtree(work / folder, ignore_errors=True)
            peer_out.mkdir(exist_ok=True)

        def norva():
            seconds = import_flight(build, work, plan, env={"NORVA_EXIFTOOL_PATH": EXIFTOOL})
            if written_tags(targets) != expected:
                sys.exit("norva's photos do not hold the recorded import's tags")
            return seconds

        def peer():
            start = time.monotonic()
            replay(streams)
            seconds = time.monotonic() - start
            if written_tags(peer_files) != expected:
                sys.exit("the peer's photos do not hold norva's tags")
            return seconds

        print(load_text())
        times = pairs(norva, peer, runs, fresh)
        block = next(s for s in recorded if "-execute" in s).split("-execute")[0].splitlines()
        print(f"{len(rows)} photos of {photo_bytes} bytes ({size}); norva ran {len(recorded)} ExifTools, the peer "
              f"replays their streams ({len(block)} arguments a photo, names like {block[2].split('=')[0]}=); "
              f"tags of both sides checked equal with exiftool -j")
        report("norva", times[0], f"{len(recorded)} exiftool by hand", times[1])
        print(load_text())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
