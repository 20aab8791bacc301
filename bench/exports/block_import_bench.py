#!/usr/bin/python3
"""Photo import workbook: norva (test_block_import through norva-invoke) against openpyxl write-only.

Usage: block_import_bench.py NORVA_INVOKE [ROWS ...]   (default 10000 100000)
Prints, per size, the wall time and peak memory of each writer. Run by hand.
"""
import json
import resource
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import openpyxl


def rows(count):
    return [{"camera": 0, "group_name": "g", "copy": False, "date": "2024.5.12",
             "file_name": f"X_0003_{i:05d}.JPG", "photogroup_name": "x", "directory": "/f/X",
             "lon": 114.0 + i * 1e-6, "lat": 22.0, "abs_alt": 100.0, "yaw": 1.0, "pitch": -90.0, "roll": 0.5}
            for i in range(count)]


def run_norva(invoke, folder, data):
    call = {"cmd": "test_block_import", "args": {"folder": str(folder), "rows": data, "combined": False,
                                                 "flightCount": 1, "photogroups": []}}
    text = json.dumps(call) + "\n"
    command = ["/usr/bin/time", "-f", "%M", invoke, "--data-dir", str(folder / "data"), "--test-commands"]
    start = time.perf_counter()
    done = subprocess.run(command, input=text.encode(), capture_output=True, check=True)
    elapsed = time.perf_counter() - start
    peak_kib = int(done.stderr.decode().strip().splitlines()[-1])
    return elapsed, peak_kib


def run_openpyxl(folder, data):
    code = f"""
import json, sys, openpyxl
rows = json.load(open({str(folder / 'rows.json')!r}))
book = openpyxl.Workbook(write_only=True)
for name, header in (("Photogroups", ["Name"]), ("Photos", ["Name", "PhotogroupName", "Directory", "Longitude",
                     "Latitude", "Height", "Yaw", "Pitch", "Roll"]), ("ControlPoints", ["Name"]), ("Options", ["A"])):
    sheet = book.create_sheet(name)
    sheet.append(header)
    if name == "Photos":
        for r in rows:
            sheet.append([r["file_name"], r["photogroup_name"], r["directory"], r["lon"], r["lat"], r["abs_alt"],
                          r["yaw"], r["pitch"], -r["roll"]])
book.save({str(folder / 'py.xlsx')!r})
"""
    (folder / "rows.json").write_text(json.dumps(data))
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "/usr/bin/python3", "-c", code], capture_output=True,
                          check=True)
    return time.perf_counter() - start, int(done.stderr.decode().strip().splitlines()[-1])


def main():
    invoke = sys.argv[1]
    sizes = [int(a) for a in sys.argv[2:]] or [10000, 100000]
    for size in sizes:
        data = rows(size)
        with tempfile.TemporaryDirectory() as scratch:
            folder = Path(scratch)
            norva = run_norva(invoke, folder, data)
            python = run_openpyxl(folder, data)
        print(f"{size} rows: norva-invoke {norva[0]:.2f} s, peak {norva[1] / 1024:.0f} MiB; "
              f"openpyxl write-only {python[0]:.2f} s, peak {python[1] / 1024:.0f} MiB")


if __name__ == "__main__":
    main()
