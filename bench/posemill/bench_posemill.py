#!/usr/bin/python3
"""posemill benchmarks, run by hand: file mode on a generated 100,000-row POS file (whole process
time with hyperfine, peak memory with /usr/bin/time -v) and kv mode per call, process start
included (norva starts one process per photo row). Python's csv module copying the same file is
the yardstick. Usage: bench_posemill.py POSEMILL [WORKDIR]"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROWS = 100_000
HEADER = "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,X_Pitch,X_Roll,X_Yaw,Yaw,Pitch,Roll,Q,Date,Time,Debug"
KV = ("AbsAlt=80.5,AircraftType=M300,Camera=2,Date=2024.05.01,Debug=0,Group=37,Id=37,Lat=22.543210987,"
      "Lon=113.987654321,Pitch=-0.5,Q=50,RltAlt=60.25,Roll=0.25,Time=10:01:02,X_Pitch=1.5,X_Roll=-0.5,"
      "X_Yaw=3.0,Yaw=90.5")
YARDSTICK = ("import csv,sys\n"
             "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
             "w=csv.writer(sys.stdout,lineterminator='\\n')\n"
             "[w.writerow(r[:-2]+['X_001_00001.JPG','22.5','113.9','80','60','0','0','-90','0']) for r in rows]\n")


def make_pos_file(path):
    rng = random.Random(7)
    with open(path, "w") as f:
        f.write(HEADER + "\n")
        for i in range(ROWS):
            f.write(f"{i},{i % 5 + 1},{i // 5 + 1},{22.5 + rng.random() * 0.01:.9f},{113.9 + rng.random() * 0.01:.9f},"
                    f"{80 + rng.random():.3f},{60 + rng.random():.3f},{rng.uniform(-3, 3):.2f},{rng.uniform(-3, 3):.2f},"
                    f"{rng.uniform(-5, 5):.2f},{rng.uniform(-180, 180):.2f},{rng.uniform(-5, 5):.2f},"
                    f"{rng.uniform(-1, 1):.2f},50,2024.05.01,10:01:02,0\n")


def hyperfine(name, commands, workdir, runs):
    export = os.path.join(workdir, f"{name}.json")
    subprocess.run(["hyperfine", "-N", "--warmup", "3", "--runs", str(runs), "--export-json", export, *commands],
                   cwd=workdir, check=True, stdout=subprocess.DEVNULL)
    with open(export) as f:
        return [r["mean"] for r in json.load(f)["results"]]


def main():
    posemill = sys.argv[1]
    workdir = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="posemill-bench-")
    os.makedirs(os.path.join(workdir, "bin", "config"), exist_ok=True)
    program = os.path.join(workdir, "bin", "posemill")
    shutil.copy2(posemill, program)
    with open(os.path.join(workdir, "bin", "config", "offset.csv"), "w") as f:
        f.write("Name,Type,Drone,downToPos.x,downToPos.y,downToPos.z,frontToDown.x,frontToDown.y,frontToDown.z\n"
                "Bench Camera,5,Bench Drone,0.1,0.02,0.2,0.05,0.03,-0.02\n")
    pos_file = os.path.join(workdir, "flight_1.csv")
    make_pos_file(pos_file)
    yardstick = os.path.join(workdir, "yardstick.py")
    with open(yardstick, "w") as f:
        f.write(YARDSTICK)

    file_cmd = f"sh -c '{program} \"Bench Camera\" \"Bench Drone\" {pos_file} > /dev/null'"
    kv_cmd = [program, "-m", "kv", "Bench Camera", "Bench Drone", KV]
    py_cmd = f"sh -c '/usr/bin/python3 {yardstick} {pos_file} > /dev/null'"
    # The file-mode commands redirect their output, so they run through a shell; kv mode runs
    # without one (-N), as norva starts it.
    export = os.path.join(workdir, "file.json")
    subprocess.run(["hyperfine", "--warmup", "2", "--runs", "10", "--export-json", export, file_cmd, py_cmd],
                   cwd=workdir, check=True, stdout=subprocess.DEVNULL)
    with open(export) as f:
        file_mean, py_mean = [r["mean"] for r in json.load(f)["results"]]
    kv_mean, = hyperfine("kv", [" ".join(f"'{a}'" for a in kv_cmd)], workdir, 200)

    timed = subprocess.run(["/usr/bin/time", "-v", program, "Bench Camera", "Bench Drone", pos_file],
                           cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    peak_kib = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", timed.stderr).group(1))
    timed_kv = subprocess.run(["/usr/bin/time", "-v", *kv_cmd], cwd=workdir, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True, check=True)
    kv_peak_kib = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", timed_kv.stderr).group(1))

    print(f"file mode, {ROWS} rows: {file_mean * 1000:.1f} ms per run, {ROWS / file_mean:,.0f} rows/s, "
          f"peak memory {peak_kib / 1024:.1f} MiB (goal: at least 200,000 rows/s)")
    print(f"python csv copy of the same file: {py_mean * 1000:.1f} ms; posemill/python time ratio "
          f"{file_mean / py_mean:.2f}")
    print(f"kv mode: {kv_mean * 1000:.2f} ms per call including process start, peak memory "
          f"{kv_peak_kib / 1024:.1f} MiB (goal: under 10 ms)")


if __name__ == "__main__":
    main()
