#!/usr/bin/python3
"""Generates the camera POS fixture, reads it with the program's reader (pos_csv_dump) and with
Python's csv module, and checks that every good row agrees field by field and that every bad row
gives exactly its expected failure text.

usage: compare_with_python_csv.py DUMP_PROGRAM GENERATOR WORK_DIR [ROWS]
"""
import csv
import json
import math
import os
import subprocess
import sys

KINDS = [("Id", "text"), ("Camera", "int"), ("Group", "text"), ("Lat", "float"), ("Lon", "float"),
         ("AbsAlt", "float"), ("RltAlt", "float"), ("X_Pitch", "opt"), ("X_Roll", "opt"), ("X_Yaw", "opt"),
         ("Yaw", "opt"), ("Pitch", "opt"), ("Roll", "opt"), ("P_Lat", "float"), ("P_Lon", "float"),
         ("P_AbsAlt", "float"), ("P_RltAlt", "float"), ("P_Pitch", "float"), ("P_Roll", "float"),
         ("P_Roll_CC", "float"), ("P_Yaw", "float"), ("StdLat", "float"), ("StdLon", "float"),
         ("StdHgt", "float"), ("Q", "optint"), ("Date", "opt"), ("Time", "opt"), ("CamModel", "opt"),
         ("AircraftType", "opt"), ("Debug", "opt"), ("FileName", "opt"), ("Path", "opt"),
         ("Directory", "opt"), ("PhotogroupName", "opt"), ("Includes", "bool"), ("Filter", "bool"),
         ("Temperature", "opt")]


def as_int(cell):
    return int(cell[2:], 16) if cell.startswith("0x") else int(cell)


def expected_value(kind, cell):
    if cell is None:
        return None
    if kind == "text":
        return cell
    if kind == "int":
        return as_int(cell)
    if cell == "":
        return None
    if kind == "opt":
        return cell
    if kind == "optint":
        return as_int(cell)
    if kind == "float":
        return float(cell)
    if kind == "bool":
        return {"true": True, "false": False}[cell]
    raise ValueError(kind)


def same(a, b):
    if isinstance(a, str) and a.startswith("f:"):
        a = float(a[2:])
        if isinstance(b, float) and math.isnan(b):
            return math.isnan(a)
    return a == b


def main():
    dump, generator, work = sys.argv[1:4]
    rows = sys.argv[4] if len(sys.argv) > 4 else "100000"
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, "pos_100k.csv")
    subprocess.run([sys.executable, generator, path, rows], check=True)
    expected = json.load(open(path + ".expected.json", encoding="utf-8"))
    failures = {f["record"]: f["failure"] for f in expected["failures"]}

    ours = subprocess.run([dump, path], check=True, stdout=subprocess.PIPE).stdout.decode("utf-8", "surrogateescape")
    our_rows = ours.splitlines()
    with open(path, encoding="utf-8-sig", errors="surrogateescape", newline="") as f:
        theirs = list(csv.DictReader(f))
    problems = []
    if len(our_rows) != expected["rows"] or len(theirs) != expected["rows"]:
        problems.append("row counts: ours %d, python %d, written %d" % (len(our_rows), len(theirs), expected["rows"]))
    good = 0
    for record, (line, row) in enumerate(zip(our_rows, theirs), start=1):
        status, payload = line.split("\t", 1)
        payload = json.loads(payload)
        if record in failures:
            if status != "ERR" or payload != failures[record]:
                problems.append("record %d: expected failure %r, got %s %r" % (record, failures[record], status, payload))
            continue
        if status != "OK":
            problems.append("record %d: unexpected failure %r" % (record, payload))
            continue
        for (header, kind), got in zip(KINDS, payload):
            want = expected_value(kind, row.get(header))
            if not same(got, want):
                problems.append("record %d, %s: ours %r, python %r" % (record, header, got, want))
        good += 1
    for p in problems[:20]:
        print(p)
    print("%d good rows agree, %d failures as expected, %d problems" % (good, len(failures), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
