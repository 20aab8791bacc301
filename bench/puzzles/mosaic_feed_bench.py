#!/usr/bin/python3
"""Mosaic feed: how fast a job hands its frames to the mapping runtime, against the shell loop a
user would write, and how much CPU norva spends while a runtime works without a word.

Usage: mosaic_feed_bench.py NORVA_INVOKE STANDIN MAKE_FLIGHTS [PHOTOS] [IDLE_SECONDS]
       (defaults 2000 and 60; run by hand, after a build of norva-invoke and the stand-in)
Prints the stand-in's time from the first frame to the end frame, the loop's time, their ratio
(goal: at least 4), and norva-invoke's CPU seconds over the idle run (goal: under 0.1).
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


def flight(fid, path):
    return {"id": fid, "label": fid, "size": 0, "path": str(path), "tabModuleType": 1, "cameraMode": 3,
            "createTime": 1700000000000, "dateTime": "2024-05-06 10:11:12", "photoNumber": 2, "copyState": 2}


def start(invoke, root, knobs):
    resources = root / "resources"
    (resources / "resources" / "kelvo_runtime").mkdir(parents=True, exist_ok=True)
    link = resources / "resources" / "kelvo_runtime" / "norva_mapper"
    if not link.exists():
        os.symlink(STANDIN, link)
    return subprocess.Popen([invoke, "--data-dir", str(root / "data"), "--resources", str(resources)],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            env={**os.environ, "NORVA_MAPPER_KNOBS": knobs}, text=True)


def start_job(invoke, root, knobs, folder):
    """norva-invoke with the flight "b" of `folder` saved and its mosaic job asked for."""
    program = start(invoke, root, knobs)
    program.stdin.write(json.dumps({"cmd": "save_flight", "args": {"flights": [flight("b", folder)]}}) + "\n")
    program.stdin.flush()
    program.stdout.readline()
    drain(program)
    program.stdin.write(json.dumps({"cmd": "generate_puzzles", "args": {"id": "b"}}) + "\n")
    program.stdin.flush()
    return program


def drain(program):
    """Reads the program's output from here on, so that its events never fill the pipe."""
    threading.Thread(target=lambda: program.stdout.read(), daemon=True).start()


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(") ", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    global STANDIN
    invoke, STANDIN, make_flights = (os.path.abspath(arg) for arg in sys.argv[1:4])
    photos = int(sys.argv[4]) if len(sys.argv) > 4 else 2000
    idle = float(sys.argv[5]) if len(sys.argv) > 5 else 60
    root = Path(tempfile.mkdtemp(prefix="norva-mosaic-bench-", dir="/tmp"))
    while "_" in root.name:  # the preview folder goes before the first word_word of the path
        root.rmdir()
        root = Path(tempfile.mkdtemp(prefix="norva-mosaic-bench-", dir="/tmp"))
    try:
        subprocess.run(["/usr/bin/python3", make_flights, str(root / "fx")], check=True)
        lens = root / "B" / "20240501_F1" / "X"
        lens.mkdir(parents=True)
        sample = root / "fx" / "F" / "20240501_F1" / "X" / "X0001.JPG"
        for i in range(photos):
            os.link(sample, lens / f"X{i:05d}.JPG")  # names of their own, one copy on disk

        program = start_job(invoke, root, "", lens.parent)
        program.stdin.close()
        program.wait()
        feed = int((root / "B" / "preview" / "20240501_F1" / "mapper_timing").read_text()) / 1e6

        metaprobe = Path(invoke).parent / "metaprobe"
        loop = f'cd {lens} && for f in X*.JPG; do head -c 102400 "$f" | {metaprobe} "$(printf %s "$f" | base64 -w0)"; done >/dev/null'
        begin = time.perf_counter()
        subprocess.run(["bash", "-c", loop], check=True)
        shell = time.perf_counter() - begin
        print(f"feed of {photos} photos: norva {feed:.2f} s ({photos / feed:.0f}/s), "
              f"shell loop {shell:.2f} s ({photos / shell:.0f}/s), ratio {shell / feed:.1f} (goal 4)")

        shutil.rmtree(root / "B" / "preview")
        program = start_job(invoke, root, "hang", lens.parent)
        time.sleep(5)  # the feed fills the pipe and waits
        before = cpu_seconds(program.pid)
        time.sleep(idle)
        used = cpu_seconds(program.pid) - before
        print(f"norva CPU over {idle:.0f} s of a silent runtime: {used:.3f} s (goal under 0.1)")
        program.stdin.write(json.dumps({"cmd": "interrupt_puzzle_process", "args": {"id": "b"}}) + "\n")
        program.stdin.close()
        program.wait()
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
