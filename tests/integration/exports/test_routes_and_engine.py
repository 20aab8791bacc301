#!/usr/bin/python3
"""Route files and the engine start through norva-invoke.

Argument: norva-invoke.
"""
import os
import sys
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "files"))
import invoke  # noqa: E402
from invoke import InvokeCase  # noqa: E402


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


if __name__ == "__main__":
    invoke.INVOKE = sys.argv.pop(1)
    unittest.main()
