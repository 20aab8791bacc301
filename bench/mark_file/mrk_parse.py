#!/usr/bin/python3
"""The same parse in Python: struct records, Bowring's single step on WGS-84, rounding to 8 and 3
places, GPS time to UTC texts; prints the row count and the same checksum as mrk_parse."""
import datetime
import math
import struct
import sys

A = 6378137.0
F = 1 / 298.257223563
B = A * (1 - F)
E2 = (A * A - B * B) / (A * A)
EP2 = (A * A - B * B) / (B * B)
EPOCH = datetime.datetime(1980, 1, 6)
RTK = {1: 16, 2: 16, 3: 34, 4: 50}


def main():
    data = open(sys.argv[1], "rb").read()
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
    print(len(rows), "%.6f" % total)


if __name__ == "__main__":
    main()
