#!/usr/bin/python3
"""Flight deletion with progress, POS splitting and export through norva-invoke.

Arguments: norva-invoke, the flight fixture script.
"""
import csv
import json
import os
import subprocess
import sys
import threading
import time
from pathlib import Path

import invoke
from invoke import InvokeCase

FLIGHTS = None


def outside_intact(case, root):
    case.assertEqual((root / "outside" / "precious.JPG").read_bytes(), b"p" * 4321)


class RemoveFlightTest(InvokeCase):
    def make(self, folders, photos, size=1000):
        subprocess.run(["/usr/bin/python3", FLIGHTS, str(self.scratch), str(folders), str(photos), str(size)],
                       check=True)
        return [self.scratch / "flights" / f"F{i}" for i in range(folders)]

    def check_events(self, events, tab):
        progress = [p for name, p in events if name == "progress"]
        self.assertTrue(progress)
        running, final = progress[:-1], progress[-1]
        self.assertEqual(final, {"progress_type": 1, "copied_bytes": None, "total_bytes": None, "timestamp": None,
                                 "progress_state": 2, "tab": tab})
        totals = [p["copied_bytes"] for p in running]
        self.assertEqual(totals, sorted(totals))
        times = [p["timestamp"] for p in running]
        self.assertEqual(times, sorted(times))
        for p in running:
            self.assertEqual((p["progress_type"], p["progress_state"], p["tab"], p["total_bytes"]), (1, 0, tab, None))
        return running

    def test_trees_go_and_link_targets_stay(self):
        flights = self.make(3, 300)
        ok, value = self.call("remove_flight", {"tab": 1, "paths": [str(f) for f in flights] + [str(self.scratch / "no")]})
        self.assertEqual((ok, value), (True, None))
        for f in flights:
            self.assertFalse(os.path.lexists(f))
        outside_intact(self, self.scratch)
        self.check_events(self.last_run.events, 1)
        self.assertIn("删除架次文件完成，类型：Local,通知前端进度条", self.log())

    def test_empty_and_missing_paths_close_with_one_event(self):
        for tab in (0, 1):
            self.assertEqual(self.call("remove_flight", {"tab": tab, "paths": [str(self.scratch / "x")]}), (True, None))
            self.assertEqual(len(self.last_run.events), 1)
            self.check_events(self.last_run.events, tab)

    def test_a_camera_disk_pulled_mid_deletion_stops_the_camera_deletion(self):
        """The disk listener runs (--volumes): pulling a disk of the camera makes the camera-tab deletion
        skip every file it has not reached; the flights on the disk still there keep those files."""
        volumes = self.scratch / "volumes"
        flights = self.make(4, 3000, 64)
        volumes.mkdir()
        (volumes / "GPS").mkdir()
        camera = volumes / "Left"
        os.rename(self.scratch / "flights", camera)
        paths = [str(camera / f.name) for f in flights]
        before = sum(1 for p in camera.rglob("*") if p.is_file())
        command = [invoke.INVOKE, "--data-dir", str(self.data), "--volumes", str(volumes)]
        process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        lines = []
        pulled = False

        def send(cmd, args):
            process.stdin.write((json.dumps({"cmd": cmd, "args": args}) + "\n").encode())
            process.stdin.flush()

        # The listener starts a moment after the program and logs the disks it finds.
        end = time.monotonic() + 60
        while "检测到usb设备连接----GPS" not in self.log() and time.monotonic() < end:
            time.sleep(0.05)
        self.assertIn("检测到usb设备连接----GPS", self.log(), "the disk listener never saw the camera")
        send("remove_flight", {"tab": 0, "paths": paths})
        for raw in process.stdout:
            lines.append(raw.decode())
            item = json.loads(raw)
            if not pulled and item.get("event") == "progress" and item["payload"]["progress_state"] == 0:
                os.rename(volumes / "GPS", self.scratch / "GPS")
                pulled = True
            if "reply" in item:
                break
        process.stdin.close()
        process.stdin = None
        rest, err = process.communicate(timeout=120)
        lines += rest.decode().splitlines()
        self.assertEqual(process.returncode, 0, err.decode())
        self.assertTrue(pulled, "the deletion ended before its first progress event: nothing was pulled mid-way")
        run = invoke.Run(lines)
        self.assertIn("检测到usb设备断开---GPS", self.log())
        ok, value = run.replies[1]
        # The flights not emptied cannot be removed: the answer says so.
        self.assertFalse(ok)
        self.assertIn("删除架次的文件发生错误，文件路径为：", value)
        left = sum(1 for p in camera.rglob("*") if p.is_file())
        self.assertGreater(left, 0, "the deletion went on after the camera was pulled")
        self.assertLess(left, before)
        self.check_events(run.events, 0)
        outside_intact(self, self.scratch)


class PosTextTest(InvokeCase):
    def test_split_table(self):
        path = self.put("pos.txt", "h1,h2\nh3\na,b,\n\nc  d\ttab;x\n".encode())
        # [remaining lines, leading `ignore` lines], each line cut at the separator of the split type
        cases = [
            (0, 0, [[["h1", "h2"], ["h3"], ["a", "b", ""], [""], ["c  d\ttab;x"]], []]),
            (1, 0, [[["h3"], ["a", "b", ""], [""], ["c  d\ttab;x"]], [["h1", "h2"]]]),
            (2, 0, [[["a", "b", ""], [""], ["c  d\ttab;x"]], [["h1", "h2"], ["h3"]]]),
            (2, 1, [[["a,b,"], [""], ["c  d\ttab", "x"]], [["h1,h2"], ["h3"]]]),
            (2, 2, [[["a,b,"], [""], ["c", "", "d\ttab;x"]], [["h1,h2"], ["h3"]]]),
            (2, 3, [[["a,b,"], [""], ["c  d", "tab;x"]], [["h1,h2"], ["h3"]]]),
            (9, 0, [[], [["h1", "h2"], ["h3"], ["a", "b", ""], [""], ["c  d\ttab;x"]]]),
        ]
        replies = self.invoke([("split_pos_by_line", {"path": str(path), "ignore": i, "splitType": t})
                               for i, t, _ in cases])
        for (i, t, expected), reply in zip(cases, replies):
            self.assertEqual(reply, (True, expected), (i, t))
        self.assertEqual(self.call("split_pos_by_line", {"path": str(self.scratch / "no"), "ignore": 0, "splitType": 0}),
                         (True, [[], []]))
        bad = self.put("bad.txt", b"ok\n\xb2\n")
        self.assertEqual(self.call("split_pos_by_line", {"path": str(bad), "ignore": 0, "splitType": 0}),
                         (True, [[], []]))
        self.assertIn("读取pos文件失败,文件路径" + str(bad) + ",报错信息：stream did not contain valid UTF-8", self.log())

    def test_export_reads_back_with_python_csv(self):
        row = {"Id": "0001", "Camera": 3, "Group": 'G,"1"', "Lat": 30, "Lon": 120.25, "AbsAlt": None,
               "Pitch": -90.0, "Roll": 0.0, "Yaw": 1e-7, "Q": None, "Date": "2024.05.06", "Time": "10\n11"}
        with_alt = dict(row, RltAlt=50.5, Id=None)
        target = self.scratch / "export.csv"
        replies = self.invoke([
            ("export_pos_file", {"path": str(target), "data": [row, with_alt]}),
            ("export_pos_file", {"path": str(self.scratch / "no" / "x.csv"), "data": [row]}),
        ])
        self.assertEqual(replies[0], (True, None))
        self.assertEqual(replies[1], (False, "No such file or directory (os error 2)"))
        with open(target, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows, [
            ["Id", "Camera", "Group", "Lat", "Lon", "AbsAlt", "RltAlt", "Pitch", "Roll", "Yaw", "Q", "Date", "Time"],
            ["0001", "3", 'G,"1"', "30.0", "120.25", "", "", "-90.0", "0.0", "1e-7", "", "2024.05.06", "10\n11"],
            ["", "3", 'G,"1"', "30.0", "120.25", "", "50.5", "-90.0", "0.0", "1e-7", "", "2024.05.06", "10\n11"],
        ])


if __name__ == "__main__":
    invoke.INVOKE = sys.argv[1]
    FLIGHTS = sys.argv[2]
    import unittest
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
