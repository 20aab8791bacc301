#!/usr/bin/python3
"""Camera photo reading through norva-invoke on camera disks made by the fixture script: every
readFlightFiles payload is compared with the one computed from the fixture's description."""
import json
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "fixtures", "camera"))
sys.path.insert(0, HERE)

import expected  # noqa: E402
import make_camera as fixture  # noqa: E402
from invoke import Invoke  # noqa: E402


class CameraReading(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="norva-photo-reading-")
        self.volumes = os.path.join(self.root, "volumes")
        os.makedirs(self.volumes)
        self.configs = os.path.join(self.root, "camera_configs.json")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self, configs, env=None):
        with open(self.configs, "w") as f:
            json.dump(configs, f)
        return Invoke(["--data-dir", os.path.join(self.root, "data"), "--volumes", self.volumes,
                       "--camera-configs", self.configs], env=env)

    def log(self):
        path = os.path.join(self.root, "data", "logs", "norva.log")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def read_flights(self, invoke, count):
        ok = invoke.wait_until(lambda lines: sum(l.get("event") == "readFlightFiles" for l in lines) >= count)
        self.assertEqual(invoke.finish(), 0)
        self.assertTrue(ok, invoke.lines)
        return invoke.events("readFlightFiles")

    def test_folder_mode(self):
        fixture.make_folder_camera(self.volumes)
        invoke = self.start(fixture.config_rows(fixture.MODEL, 1, 3))
        payloads = self.read_flights(invoke, 2)
        want = expected.folder_mode(self.volumes, fixture.FOLDER)
        got = {p[0][0]["path"]: p for p in payloads}
        self.assertEqual(sorted(got), sorted(want))
        for path in want:
            self.assertEqual(got[path], want[path], path)
        # The cases the layout holds: lens 4 missing from 12.txt, more photos than rows (Front),
        # fewer (Right), a raw photo, and the stale Path of a row without photo cleared.
        twelve = got[os.path.join(self.volumes, "GPS", "12.txt")]
        self.assertNotIn(4, [p["camera"] for p in twelve[0]])
        self.assertIn(os.path.join(self.volumes, "Down", "DCIM", "101NORVA", "X_0003.DNG"), twelve[2])
        right = [r for r in twelve[1] if r["camera"] == 2]
        self.assertEqual([r["includes"] for r in right], [True, True, False])
        self.assertIsNone(right[2]["path"])

    def test_sequence_mode(self):
        fixture.make_folder_camera(self.volumes, fixture.SEQUENCE)
        invoke = self.start(fixture.config_rows(fixture.MODEL, 1, 1))
        payloads = self.read_flights(invoke, 2)
        want = expected.sequence_mode(self.volumes, fixture.SEQUENCE)
        got = {p[0][0]["path"]: p for p in payloads}
        self.assertEqual(sorted(got), sorted(want))
        for path in want:
            self.assertEqual(got[path], want[path], path)
        # Front's rows of 3.txt: one photo left over from 12.txt, then none.
        three = got[os.path.join(self.volumes, "GPS", "3.txt")]
        front = [r for r in three[1] if r["camera"] == 1]
        self.assertEqual([r["includes"] for r in front], [True, False, False, False])
        self.assertEqual([p["len"] for p in three[0] if p["camera"] == 1], [1])

    def test_single_disk(self):
        fixture.make_single_camera(self.volumes)
        invoke = self.start(fixture.config_rows(fixture.SINGLE_MODEL, 0, 1))
        payloads = self.read_flights(invoke, 2)
        want = expected.single_disk(self.volumes, fixture.SINGLE)
        empty = [p for p in payloads if p == [[], [], []]]
        full = [p for p in payloads if p != [[], [], []]]
        self.assertEqual(len(empty), 1)
        self.assertEqual(len(full), 1)
        folder = os.path.join(self.volumes, "NORVA-1", "DCIM", "NORVA_0001")
        self.assertEqual(full[0], want[folder])
        self.assertEqual(full[0][0][-1]["path"], folder)  # the photo lying directly in the folder, last

    def test_single_disk_listing_that_breaks_off_starts_no_reading(self):
        fixture.make_single_camera(self.volumes)
        dcim = os.path.join(self.volumes, fixture.SINGLE["disk"], "DCIM")
        invoke = self.start(fixture.config_rows(fixture.SINGLE_MODEL, 0, 1),
                            env={"LD_PRELOAD": os.environ["NORVA_BROKEN_LISTING"], "NORVA_TEST_BROKEN_LISTING": dcim})
        # The camera is taken in; its DCIM listing fails after a few entries.
        self.assertTrue(invoke.wait_until(lambda lines: any(l.get("event") == "handleGPSInfo" for l in lines)))
        logged = False
        for _ in range(200):
            logged = "读取单磁盘相机架次文件失败：Input/output error" in self.log()
            if logged:
                break
            invoke.wait_until(lambda lines: False, timeout=0.05)
        self.assertEqual(invoke.finish(), 0)
        self.assertTrue(logged, self.log()[-2000:])
        self.assertEqual(invoke.events("readFlightFiles"), [])
        self.assertNotIn("read_single_disk_file：pos和照片匹配结束", self.log())

    def test_camera_pulled_while_reading(self):
        # Large enough that the reading usually still runs when the removal is handled.
        layout = fixture.large_layout(flights=200, photos=40)
        fixture.make_folder_camera(self.volumes, layout)
        invoke = self.start(fixture.config_rows(fixture.MODEL, 1, 3))
        self.assertTrue(invoke.wait_until(lambda lines: any(l.get("event") == "readFlightFiles" for l in lines)))
        pulled = os.path.join(self.root, "pulled")
        os.makedirs(pulled)
        for disk in sorted(os.listdir(self.volumes)):
            os.rename(os.path.join(self.volumes, disk), os.path.join(pulled, disk))
        detached = invoke.wait_until(lambda lines: {"event": "handleUsb", "payload": False} in lines)
        self.assertEqual(invoke.finish(), 0)
        self.assertTrue(detached)
        names = [l.get("event") for l in invoke.lines]
        cut = invoke.lines.index({"event": "handleUsb", "payload": False})
        self.assertNotIn("readFlightFiles", names[cut:])
        print(f"{names.count('readFlightFiles')} of 200 flights announced before the removal", file=sys.stderr)
        with open(os.path.join(self.root, "data", "logs", "norva.log"), encoding="utf-8") as f:
            self.assertIn("usb拔除，清理相机架次列表清空", f.read())

if __name__ == "__main__":
    unittest.main()
