#!/usr/bin/python3
"""Route files and the engine start through norva-invoke.

Argument: norva-invoke.
"""
import importlib.util
import os
import subprocess
import sys
import time
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "files"))
import invoke  # noqa: E402
from invoke import InvokeCase  # noqa: E402

# the line-by-line driver of the photo reading tests (a module of the same name as the one above)
_spec = importlib.util.spec_from_file_location(
    "live_invoke", Path(__file__).resolve().parent.parent / "photo_reading" / "invoke.py")
live_invoke = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(live_invoke)


def user_config(engine):
    return {"language": "CN", "theme": "light", "skip_login": False, "cc_engine_path": engine, "user_info": None,
            "ignore_version": None}


class RouteFileTest(InvokeCase):
    def test_export_then_read_back(self):
        out = self.scratch / "out"
        out.mkdir()
        # one call a run: calls of one run go on at the same time
        replies = [self.call("write_wayline_file", {"name": "A", "path": str(out), "data": "<kml>long</kml>"}),
                   self.call("write_wayline_file", {"name": "A", "path": str(out), "data": "<kml/>"}),
                   self.call("read_kmz_file", {"path": str(out / "A.kmz")})]
        self.assertEqual(replies[:2], [(True, None), (True, None)])
        with zipfile.ZipFile(out / "A.kmz") as package:
            infos = package.infolist()
            self.assertEqual([i.filename for i in infos], ["wpmz/", "wpmz/template.kml"])
            for info, mode in zip(infos, (0o40755, 0o100755)):
                self.assertEqual(info.compress_type, zipfile.ZIP_STORED)
                self.assertEqual(info.date_time, (1980, 1, 1, 0, 0, 0))
                self.assertEqual(info.create_system, 3)
                self.assertEqual(info.external_attr >> 16, mode)
            self.assertEqual(package.read("wpmz/template.kml"), b"<kml/>")
        # the same as zipinfo reads it from the central directory
        listing = subprocess.run(["zipinfo", "-v", str(out / "A.kmz")], capture_output=True, text=True,
                                 check=True).stdout
        entries = listing.split("Central directory entry #")[1:]
        self.assertEqual(len(entries), 2)
        for entry, mode in zip(entries, ("040755", "100755")):
            self.assertRegex(entry, r"operating system of origin:\s+Unix")
            self.assertRegex(entry, r"compression method:\s+none \(stored\)")
            self.assertRegex(entry, r"last modified on \(DOS date/time\):\s+1980 Jan 1 00:00:00")
            self.assertIn(f"Unix file attributes ({mode} octal)", entry)
        self.assertEqual(replies[2], (True, str(self.data / "temp" / "wpmz" / "template.kml")))
        self.assertEqual(Path(replies[2][1]).read_bytes(), b"<kml/>")
        self.assertEqual(os.listdir(out), ["A.kmz"])

    def test_failures_are_answered(self):
        (self.scratch / "B.kmz").mkdir()
        self.put("plain.kmz", b"not a zip")
        replies = self.invoke([
            ("write_wayline_file", {"name": "A", "path": str(self.scratch / "missing"), "data": "<kml/>"}),
            ("write_wayline_file", {"name": "B", "path": str(self.scratch), "data": "<kml/>"}),
            ("write_wayline_file", {"name": "../C", "path": str(self.scratch), "data": "<kml/>"}),
            ("read_kmz_file", {"path": str(self.scratch / "plain.kmz")}),
        ])
        for ok, value in replies:
            self.assertFalse(ok, value)
        self.assertTrue(replies[3][1].startswith("asset not found: "), replies[3][1])
        self.assertEqual(sorted(os.listdir(self.scratch)), ["B.kmz", "plain.kmz"])
        self.assertIn("导出航线文件失败,目标路径:", self.log())


class EngineStartTest(InvokeCase):
    def test_modes_and_failures(self):
        engine = self.scratch / "engine"
        engine.mkdir()
        record = self.scratch / "argv.txt"
        program = engine / "CCEngine.exe"
        program.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> {record}\n")
        program.chmod(0o755)
        # the engine folder is read from the settings loaded at start-up
        def start(folder, mode):
            if folder is not None:
                self.call("save_settings", {"userConfig": user_config(folder)})
            return self.call("start_cc_engine", {"mode": mode})

        self.assertEqual(start(None, 1), (False, "无法获取cc引擎路径参数"))
        self.assertEqual(start(str(engine), 1), (True, None))
        self.assertEqual(start(str(engine), 3), (False, "invalid args `mode` for command `start_cc_engine`: "
                                                        "invalid value: 3, expected one of: 0, 1, 2"))
        self.assertEqual(start("", 0), (False, "无法获取cc引擎路径参数"))
        missing = start(str(self.scratch / "none"), 0)
        self.assertFalse(missing[0])
        self.assertTrue(missing[1].startswith("无法启动cc引擎命令行命令："), missing[1])
        self.assertIn("无法启动cc引擎命令行命令：", self.log())
        self.assertEqual(record.read_text(), "--type\nTileProduction\n")

    def test_the_engine_is_reaped(self):
        engine = self.scratch / "engine"
        engine.mkdir()
        program = engine / "CCEngine.exe"
        program.write_text("#!/bin/sh\nexit 0\n")
        program.chmod(0o755)
        # the engine folder is read from the settings loaded at start-up
        self.assertEqual(self.call("save_settings", {"userConfig": user_config(str(engine))}), (True, None))
        session = live_invoke.Invoke(["--data-dir", str(self.data)])
        try:
            session.send("start_cc_engine", {"mode": 0})
            self.assertTrue(session.wait_until(lambda lines: 1 in session.replies()))
            self.assertTrue(session.replies()[1]["ok"], session.replies())
            # the engine ends at once; nothing of it stays behind unreaped
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                left = live_invoke.children(session.proc.pid)
                if not left:
                    break
                time.sleep(0.05)
            self.assertEqual(left, [])
        finally:
            self.assertEqual(session.finish(), 0)


if __name__ == "__main__":
    invoke.INVOKE = live_invoke.INVOKE = sys.argv.pop(1)
    unittest.main()
