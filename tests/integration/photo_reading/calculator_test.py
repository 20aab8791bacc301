#!/usr/bin/python3
"""The position calculator client through norva-invoke, against posemill run directly on the same
numbers; get_photos_by_correct on a camera flight; get_native_photos on a local flight folder."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "fixtures", "camera"))
sys.path.insert(0, HERE)

import make_camera as fixture  # noqa: E402
from invoke import Invoke  # noqa: E402

POSEMILL = os.environ.get("NORVA_POSEMILL", "")
OFFSET_TABLE = ("Name,Type,Model,Drone,Aircraft,downToPos.x,downToPos.y,downToPos.z,frontToDown.x,frontToDown.y,"
                "frontToDown.z\n"
                "NORVA K880 PRO,5,,Test Drone,TD,0.1,0.02,0.2,0.05,0.03,-0.02\n"
                "NORVA R836 PRO,5.2,,Test Drone,TD,0.1,0.02,0.2,0.05,0.03,-0.02\n")
ANSWER_KEYS = {"P_Lat": "PLat", "P_Lon": "PLon", "P_AbsAlt": "PAbsAlt", "P_RltAlt": "PRltAlt",
               "P_Roll_CC": "PRollCc", "P_Roll": "PRoll", "P_Pitch": "PPitch", "P_Yaw": "PYaw"}


def filter_pos(row_id, camera, group, **values):
    row = {"row_id": row_id, "camera": camera, "group_name": group, "copy": False}
    row.update(values)
    return row


class WithResources(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="norva-calculator-")
        self.resources = os.path.join(self.root, "res")
        os.makedirs(os.path.join(self.resources, "config"))
        os.link(POSEMILL, os.path.join(self.resources, "posemill")) if os.stat(POSEMILL).st_dev == os.stat(
            self.root).st_dev else shutil.copy2(POSEMILL, os.path.join(self.resources, "posemill"))
        with open(os.path.join(self.resources, "config", "offset.csv"), "w") as f:
            f.write(OFFSET_TABLE)
        self.data = os.path.join(self.root, "data")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def direct(self, kv_text, drone="Test Drone"):
        """posemill's answer for a text written here, as the written keys of a row."""
        out = subprocess.run([os.path.join(self.resources, "posemill"), "-m", "kv", "NORVA K880 PRO", drone, kv_text],
                             capture_output=True, cwd=self.root, timeout=60)
        lines = out.stdout.decode().split()
        if len(lines) < 2:
            return {}
        return {ANSWER_KEYS[k]: float(v) for k, v in zip(lines[0].split(","), lines[1].split(","))}


class PosToKv(WithResources):
    def run_rows(self, rows, drone="Test Drone"):
        # Started from a folder that holds nothing of the program.
        invoke = Invoke(["--data-dir", self.data, "--resources", self.resources, "--test-commands"], cwd="/")
        invoke.send("test_pos_to_kv", {"model": "NORVA K880 PRO", "drone": drone, "rows": rows})
        self.assertTrue(invoke.wait_until(lambda lines: 1 in {l.get("reply") for l in lines}))
        children = subprocess.run(["ps", "-o", "pid=,stat=", "--ppid", str(invoke.proc.pid)], capture_output=True).stdout
        self.assertEqual(children.decode().strip(), "", "a calculator left behind")
        self.assertEqual(invoke.finish(), 0)
        reply = invoke.replies()[1]
        self.assertTrue(reply["ok"], reply)
        return reply["value"]

    def test_against_posemill_run_directly(self):
        drone = dict(lat=22.5, lon=113.25, abs_alt=80.0, rlt_alt=60.0, pitch=1.5, roll=-0.5, yaw=90.0)
        rows = [filter_pos("1", 2, "101", **drone),
                filter_pos("2", 3, "102", x_pitch=2.0, x_roll=-1.0, x_yaw=0.5, **drone),
                filter_pos("3", 2, "103", debug="x,Camera=5", **drone)]
        common = "Lat=22.5,Lon=113.25,AbsAlt=80,RltAlt=60,Pitch=1.5,Roll=-0.5,Yaw=90"
        want = [self.direct("Id=1,Camera=2,Group=101," + common),
                self.direct("Id=2,Camera=3,Group=102," + common + ",X_Pitch=2,X_Roll=-1,X_Yaw=0.5"),
                self.direct("Id=3,Camera=2,Group=103," + common)]
        got = self.run_rows(rows)
        for row, answer in zip(got, want):
            self.assertTrue(answer)
            self.assertEqual({k: row[k] for k in answer}, answer)
        self.assertNotEqual(got[1]["PPitch"], self.direct("Id=2,Camera=3,Group=102," + common)["PPitch"])
        self.assertEqual(got[2]["Debug"], "x,Camera=5")
        self.assertTrue(os.path.exists(os.path.join(self.data, "logs", "log.txt")))

    def test_unknown_drone_and_many_rows(self):
        unchanged = self.run_rows([filter_pos("1", 1, "1", lat=22.5, lon=113.0)], drone="No Drone")
        self.assertIsNone(unchanged[0]["PLat"])
        rows = [filter_pos(str(i), 1 + i % 5, str(i), lat=22.0 + i * 1e-4, lon=113.0, abs_alt=80.0, rlt_alt=60.0,
                           pitch=1.0, roll=0.0, yaw=float(i % 360)) for i in range(200)]
        got = self.run_rows(rows)
        self.assertEqual([r["RowId"] for r in got], [str(i) for i in range(200)])
        for i in (0, 77, 199):
            text = (f"Id={i},Camera={1 + i % 5},Group={i},Lat={22.0 + i * 1e-4!r},Lon=113,AbsAlt=80,RltAlt=60,"
                    f"Pitch=1,Roll=0,Yaw={i % 360}")
            answer = self.direct(text)
            self.assertEqual({k: got[i][k] for k in answer}, answer, i)


class PhotosByCorrect(WithResources):
    def test_the_event_flight_with_posemill_poses(self):
        volumes = os.path.join(self.root, "volumes")
        fixture.make_folder_camera(volumes)
        configs = os.path.join(self.root, "configs.json")
        with open(configs, "w") as f:
            json.dump(fixture.config_rows(fixture.MODEL, 1, 3), f)
        invoke = Invoke(["--data-dir", self.data, "--resources", self.resources, "--volumes", volumes,
                         "--camera-configs", configs])
        self.assertTrue(invoke.wait_until(lambda lines: sum(l.get("event") == "readFlightFiles" for l in lines) >= 2))
        event = invoke.events("readFlightFiles")[0]
        pos_path = event[0][0]["path"]
        invoke.send("get_photos_by_correct", {"path": pos_path, "drone": "Test Drone"})
        invoke.send("get_photos_by_correct", {"path": pos_path.upper(), "drone": "Test Drone"})
        self.assertTrue(invoke.wait_until(lambda lines: {1, 2} <= {l.get("reply") for l in lines}))
        self.assertEqual(invoke.finish(), 0)
        replies = invoke.replies()
        self.assertEqual(replies[2]["value"], [])
        rows = replies[1]["value"]
        with open(pos_path, encoding="utf-8") as f:
            self.assertEqual(len(rows), len(f.read().splitlines()) - 1)
        for row in rows:
            self.assertIsNotNone(row["p_lat"])
            # The five photos of a shot share one Id here: the lens tells them apart.
            partner = next(r for r in event[1]
                           if (r["id"], r["group"], r["camera"]) == (row["id"], row["group"], row["camera"]))
            for key in ("file_name", "path", "directory", "photogroup_name", "includes", "filter"):
                self.assertEqual(row[key], partner[key], key)


class NativePhotos(unittest.TestCase):
    def test_local_flight_folder(self):
        root = tempfile.mkdtemp(prefix="norva-native-")
        self.addCleanup(shutil.rmtree, root, True)
        flight = os.path.join(root, "2024_flight")
        files = {
            "route_TransformedPOS.csv": "Name,Camera,Group\nDSC0001,,g\nY_0012_00345.JPG,,g\nIMG_123.JPG,,g\n,,g\n",
            "route_TransformedPOS.CSV": "Name\nnot_read.JPG\n",
            "top.JPG": "x",
            "A/DSC00012.JPG": "x",
            "Q/DSC0001.JPG": "x",
            "Y/Y_0012_00345.JPG": "x",
            "Y/Y_0012_00345.DNG": "x",
        }
        for name in sorted(files):
            os.makedirs(os.path.dirname(os.path.join(flight, name)), exist_ok=True)
            with open(os.path.join(flight, name), "w") as f:
                f.write(files[name])
        invoke = Invoke(["--data-dir", os.path.join(root, "data")])
        invoke.send("get_native_photos", {"path": flight})
        invoke.send("get_native_photos", {"path": os.path.join(root, "missing")})
        self.assertEqual(invoke.finish(), 0)
        replies = invoke.replies()
        self.assertEqual(replies[2]["value"], [[], [], []])
        rows, photos, raw = replies[1]["value"]
        a, q, y = (os.path.join(flight, name) for name in ("A", "Q", "Y"))
        self.assertEqual(photos, [a + "/DSC00012.JPG", q + "/DSC0001.JPG", y + "/Y_0012_00345.JPG"])
        self.assertEqual(raw, [y + "/Y_0012_00345.DNG"])
        got = [(r["file_name"], r["path"], r["includes"], r["group"], r["camera"], r["photogroup_name"]) for r in rows]
        self.assertEqual(got, [
            ("DSC0001", q + "/DSC0001.JPG", True, "0001", None, "DSC"),  # the exact stem, not DSC00012.JPG
            ("Y_0012_00345.JPG", y + "/Y_0012_00345.JPG", True, "00345", 2, "Y"),
            ("IMG_123.JPG", None, False, "0000", None, "IMG"),
            ("", None, False, "0000", None, None),  # an empty name takes no photo
        ])
        with open(os.path.join(root, "data", "logs", "norva.log"), encoding="utf-8") as f:
            self.assertIn("获取本地照片信息失败:path:" + os.path.join(root, "missing"), f.read())


if __name__ == "__main__":
    unittest.main()
