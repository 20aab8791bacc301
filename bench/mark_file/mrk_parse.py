#!/usr/bin/python3
"""The same parse in Python: struct records, Bowring's single step on WGS-84, rounding to 8 and 3
places, GPS time to UTC texts; prints the row count and the same checksum as mrk_parse.

    mrk_parse.py [--best-of N] FILE
"""
import datetime
import math
import struct
import sys
import time

A = 6378137.0
F = 1 / 298.257223563
B = A * (1 - F)
E2 = (A * A - B * B) / (A * A)
EP2 = (A * A - B * B) / (B * B)
EPOCH = datetime.datetime(1980, 1, 6)
RTK = {1: 16, 2: 16, 3: 34, 4: 50}


def parse(path):
    data = open(path, "rb").read()
    rows = []
    total = 0.0
    for head, lens, trigger, seconds, x, y, z, roll, pitch, yaw, _, rtk in struct.iter_unpack("<BBHddddhhhBB4x", data):
        if head != 0x40:
            continue
        p = math.hypot(x, y)
        theta = math.atan2(z * A, p * B)
        lat = math.atan2(z + EP2 * B * math.sin(theta) ** 3, p - E2 * A * math.cos(theta) ** 3)
        lon = math.atan2(y, x)
        h = p / math.cos(lat) - A / math.sqrt(1 - E2 * math.sin(lat) ** 2)
        when = EPOCH + datetime.timedelta(seconds=int(seconds))
        row = {"Id": str((trigger * 5 + lens - 5) & 0xFFFF), "Camera": lens, "Group": str(trigger),
               "Lat": round(math.degrees(lat), 8), "Lon": round(math.degrees(lon), 8), "AbsAlt": round(h, 3),
               "Pitch": pitch / 100, "Roll": roll / 100, "Yaw": yaw / 100, "Q": RTK.get(rtk, 0),
               "Date": when.strftime("%Y.%m.%d"), "Time": when.strftime("%H.%M.%S")}
        rows.append(row)
        total += row["Lat"] + row["Lon"] + row["AbsAlt"]
    return rows, total


def main():
    args = sys.argv[1:]
    runs = 0
    if len(args) == 3 and args[0] == "--best-of":
        runs = int(args[1])
        args = args[2:]
    rows, total = parse(args[0])
    print(len(rows), "%.6f" % total)
    if runs:
        best = min(timed(args[0]) for _ in range(runs))
        print("best of %d: %.2f ms" % (runs, best * 1000))


def timed(path):
    start = time.perf_counter()
    parse(path)
    return time.perf_counter() - start


if __name__ == "__main__":
    main()
