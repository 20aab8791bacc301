#!/usr/bin/python3
"""Independent check of posemill's lens positions and attitudes.

For a seeded set of drone positions, attitudes, gimbal angles and lever arms on every rig, the
expected lens pose is worked out here without posemill's code: the lever arm is turned into the
local north-east-down frame with quaternions, the north/east offset is turned into latitude and
longitude by PROJ (cs2cs, the inverse azimuthal equidistant projection on the 6378137 m sphere
about the drone's position), the heights lose the down offset, and the lens attitude is the
product of the drone yaw, the gimbal and the lens mounting. posemill, run in file mode, must agree
to 1e-9 degrees and 1 mm, and its attitude must name the same rotation.
Usage: check_against_proj.py POSEMILL"""
import math
import os
import random
import subprocess
import sys
import tempfile

from posemill_run import Install

ROWS_PER_RIG = 25
DEG = math.pi / 180

# Rig type text -> lever arm of each lens number (as a function of D and F) and lens mounting
# (x, y, z) in degrees (s: the servo angle).
FIVE_ARMS = [lambda d, f: (d[0] + f[0], d[1] + f[1], d[2] + f[2]),
             lambda d, f: (d[0] - f[1], d[1] + f[0], d[2] + f[2]),
             lambda d, f: d,
             lambda d, f: (d[0] - f[0], d[1] - f[1], d[2] + f[2]),
             lambda d, f: (d[0] + f[1], d[1] - f[0], d[2] + f[2])]
RIGS = {
    "5": (FIVE_ARMS, lambda s: [(0, 45, 0), (90, 0, 45), (0, 0, 0), (-180, -45, 0), (-90, 0, -45)]),
    "5.2": (FIVE_ARMS, lambda s: [(180, 45, 0), (-90, 0, 45), (0, 0, 0), (0, -45, 0), (90, 0, -45)]),
    "3": ([FIVE_ARMS[0], FIVE_ARMS[2], FIVE_ARMS[3]], lambda s: [(-90, s, 0), (-90, 0, 0), (-90, -s, 0)]),
    "1": (FIVE_ARMS, lambda s: [(0, 0, 0)] * 5),
}


def quat(axis, degrees):
    h = degrees * DEG / 2
    return (math.cos(h), axis[0] * math.sin(h), axis[1] * math.sin(h), axis[2] * math.sin(h))


def qmul(a, b):
    w1, x1, y1, z1 = a
    w2, x2, y2, z2 = b
    return (w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
            w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2)


def qrotate(q, v):
    w, x, y, z = qmul(qmul(q, (0.0, *v)), (q[0], -q[1], -q[2], -q[3]))
    return (x, y, z)


def qmatrix(q):
    return [qrotate(q, e) for e in ((1, 0, 0), (0, 1, 0), (0, 0, 1))]  # columns


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def f32(value):
    import struct
    return struct.unpack("f", struct.pack("f", value))[0]


def proj_inverse_aeqd(lat0, lon0, north, east):
    out = subprocess.run(
        ["cs2cs", "-f", "%.15f", "+proj=aeqd", f"+lat_0={lat0!r}", f"+lon_0={lon0!r}", "+R=6378137", "+units=m",
         "+to", "+proj=longlat", "+R=6378137"],
        input=f"{east!r} {north!r}\n", capture_output=True, text=True, check=True).stdout.split()
    return float(out[1]), float(out[0])


def main():
    posemill = sys.argv[1]
    rng = random.Random(20240501)
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "offset.csv")
        rig_arms = {}
        with open(table, "w") as f:
            f.write("Name,Type,Drone,downToPos.x,downToPos.y,downToPos.z,frontToDown.x,frontToDown.y,frontToDown.z\n")
            for rig in RIGS:
                d = tuple(f32(rng.uniform(-0.5, 0.5)) for _ in range(3))
                fr = tuple(f32(rng.uniform(-0.3, 0.3)) for _ in range(3))
                rig_arms[rig] = (d, fr)
                f.write(f"Rig {rig},{rig},Check Drone,{d[0]!r},{d[1]!r},{d[2]!r},{fr[0]!r},{fr[1]!r},{fr[2]!r}\n")
        install = Install(posemill, table)
        try:
            for rig, (arms, mountings) in RIGS.items():
                rows = []
                for i in range(ROWS_PER_RIG):
                    rows.append(dict(
                        Id=i, Camera=rng.randint(1, len(arms)), Group=i + 1,
                        Lat=round(rng.uniform(-70, 70), 9), Lon=round(rng.uniform(-170, 170), 9),
                        AbsAlt=round(rng.uniform(0, 3000), 3), RltAlt=round(rng.uniform(0, 300), 3),
                        X_Pitch=round(rng.uniform(-30, 30), 4), X_Roll=round(rng.uniform(-30, 30), 4),
                        Yaw=round(rng.uniform(-180, 180), 4), Pitch=round(rng.uniform(-80, 60), 4),
                        Roll=round(rng.uniform(-20, 20), 4), X_Yaw=round(rng.uniform(-60, 60), 4),
                        Servo=round(rng.uniform(30, 60), 3)))
                columns = list(rows[0]) + ["Debug"]
                pos_file = os.path.join(folder, f"check_{len(rows)}.csv")
                with open(pos_file, "w") as f:
                    f.write(",".join(columns) + "\n")
                    for row in rows:
                        f.write(",".join(str(row[c]) for c in columns[:-1]) + ",d\n")
                run = install.run(f"Rig {rig}", "Check Drone", pos_file)
                if run.status != 0 or run.stderr:
                    failures.append(f"rig {rig}: status {run.status} {run.stderr}")
                    continue
                for row, out in zip(rows, run.records()):
                    checked += 1
                    failures += check_row(rig, row, out, arms, mountings, rig_arms[rig])
        finally:
            install.remove()
    for failure in failures:
        print(failure)
    print(f"{checked} lens poses checked against PROJ, {len(failures)} differences")
    return 1 if failures or checked != ROWS_PER_RIG * len(RIGS) else 0


def check_row(rig, row, out, arms, mountings, lever_arms):
    where = f"rig {rig} row {row['Id']} camera {row['Camera']}"
    index = row["Camera"] - 1
    d, fr = lever_arms
    gimbal_pitch, gimbal_roll, gimbal_yaw = f32(row["Pitch"]) - 90, f32(row["Roll"]), f32(row["X_Yaw"])
    drone_pitch, drone_roll, drone_yaw = f32(row["X_Pitch"]), f32(row["X_Roll"]), f32(row["Yaw"])

    # Lever arm: turned by the gimbal yaw, then by the drone's yaw, pitch and roll.
    arm = arms[index](d, fr)
    drone = qmul(qmul(quat(Z, drone_yaw), quat(Y, drone_pitch)), quat(X, drone_roll))
    north, east, down = qrotate(drone, qrotate(quat(Z, gimbal_yaw), arm))
    lat, lon = proj_inverse_aeqd(row["Lat"], row["Lon"], north, east)

    problems = []
    if abs(float(out["P_Lat"]) - lat) > 1e-9 or abs(float(out["P_Lon"]) - lon) > 1e-9:
        problems.append(f"{where}: position {out['P_Lat']},{out['P_Lon']} vs PROJ {lat!r},{lon!r}")
    for column, base in (("P_AbsAlt", row["AbsAlt"]), ("P_RltAlt", row["RltAlt"])):
        if abs(float(out[column]) - (f32(base) - down)) > 1e-3:
            problems.append(f"{where}: {column} {out[column]} vs {f32(base) - down!r}")

    # Attitude: drone yaw, then the gimbal (yaw, roll, pitch), then the lens mounting (z, y, x).
    mx, my, mz = mountings(f32(row["Servo"]))[index]
    gimbal = qmul(qmul(quat(Z, gimbal_yaw), quat(X, gimbal_roll)), quat(Y, gimbal_pitch))
    mounting = qmul(qmul(quat(Z, mz), quat(Y, my)), quat(X, mx))
    expected = qmatrix(qmul(qmul(quat(Z, drone_yaw), gimbal), mounting))
    written = qmul(qmul(quat(Z, float(out["P_Yaw"])), quat(Y, float(out["P_Pitch"]))), quat(X, float(out["P_Roll"])))
    worst = max(abs(a - b) for ce, cw in zip(expected, qmatrix(written)) for a, b in zip(ce, cw))
    if worst > 1e-5:
        problems.append(f"{where}: attitude {out['P_Pitch']},{out['P_Roll']},{out['P_Yaw']} off by {worst}")
    if float(out["P_Roll_CC"]) != -float(out["P_Roll"]):
        problems.append(f"{where}: P_Roll_CC {out['P_Roll_CC']} is not -P_Roll")
    return problems


if __name__ == "__main__":
    sys.exit(main())
