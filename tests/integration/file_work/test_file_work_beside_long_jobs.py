#!/usr/bin/python3
"""File commands answer while long jobs run: norva-invoke with the program's own pool sizes.

A geotag of 4,000 photos (write_pos_exif; 80 chunks for 5 ExifTool sessions) must not take the
threads that the page's file commands (read_file_to_string, get_folder_size, read_json) need, and 70
folder walks at once must not hold up a file read. ExifTool is a stand-in that answers every photo
after 10 ms without writing (exiftool_standin.pl): 4,000 real writes would cost minutes of CPU.

Nothing is timed: each check is an order of lines in norva-invoke's output. The geotag's progress
messages (10 for every ten photos) tell how far it had come when a file command answered.

usage: test_file_work_beside_long_jobs.py NORVA_INVOKE
"""
import json
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "flight_import"))
from session import Session  # noqa: E402

INVOKE = None
PHOTOS = 4000
CHUNK = 50
BLOCKING_THREADS = 64
WALKS = 70
CONFIG = {"label": "NORVA T587 PRO", "model": "NORVAT587PRO", "storageType": 1, "cameraType": 3, "sensorWidth": 35.9,
          "sensorHeight": 24, "pixelWidth": 8192, "pixelHeight": 5460, "pixelSize": 4.39, "focalLength": 35,
          "sideFocalLength": 56, "lifeCycle": 200000, "focalLength35mm": 1, "inWayline": True, "rule": 3,
          "writePos": False, "inCalculator": True, "cx": 4096.5, "cy": 2730}


class FileWorkBesideLongJobsTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="norva_file_work_"))
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        (self.root / "volumes").mkdir()
        (self.root / "configs.json").write_text(json.dumps([CONFIG]))
        self.note = self.root / "note.txt"
        self.note.write_text("航线 1\n")
        small = self.root / "small"
        (small / "sub").mkdir(parents=True)
        (small / "a.JPG").write_bytes(b"x" * 3)
        (small / "sub" / "b.JPG").write_bytes(b"y" * 4)
        self.small = small
        # A tree that takes a walk a while: 120 folders of 100 files of 1 byte.
        self.tree = self.root / "tree"
        for f in range(120):
            folder = self.tree / f"d{f:03d}"
            folder.mkdir(parents=True)
            for i in range(100):
                (folder / f"IMG_{i:03d}.JPG").write_bytes(b"z")
        self.session = Session(INVOKE, self.root / "data", self.root / "volumes", self.root / "configs.json",
                               {"NORVA_EXIFTOOL_PATH": str(HERE / "exiftool_standin.pl"),
                                "NORVA_STANDIN_PAUSE_MS": "10"})
        self.addCleanup(self.session.kill)

    def line_of_reply(self, number, limit=120):
        self.session.reply(number, limit)
        with self.session.changed:
            return next(i for i, line in enumerate(self.session.lines) if line.get("reply") == number)

    def photos_written_before(self, index):
        with self.session.changed:
            return sum(line["message"] for line in self.session.lines[:index] if line.get("channel") == 5)

    def replies_before(self, index, numbers):
        with self.session.changed:
            return sum(1 for line in self.session.lines[:index] if line.get("reply") in numbers)

    def test_file_commands_answer_beside_a_long_geotag_and_many_walks(self):
        rows = [{"camera": 3, "group_name": "g", "path": str(self.root / "photos" / f"p{i:04d}.JPG"), "copy": True}
                for i in range(PHOTOS)]
        geotag = self.session.send("write_pos_exif", {"model": "NORVAT587PRO", "drone": "M300", "sn": "SN0A17",
                                                      "optPath": "", "photos": rows, "channel": "__CHANNEL__:5"})
        # Under way: its first ten photos are written, so all of its chunks are waiting for sessions.
        self.session._wait(lambda: self.photos_written_before(len(self.session.lines)) or None, 60)

        # The page's file commands beside it. Were the job's chunks waiting on blocking threads, these
        # would queue behind them until 80 - 64 + 2 chunks had ended (900 photos).
        page_calls = self.session.send_all([("read_file_to_string", {"path": str(self.note)}),
                                            ("get_folder_size", {"path": str(self.small)}),
                                            ("read_json", {"jsonType": 0})])
        expected = ["航线 1\n", 7, []]
        for number, value in zip(page_calls, expected):
            index = self.line_of_reply(number)
            self.assertEqual(self.session.reply(number), (True, value))
            self.assertLess(self.photos_written_before(index), (PHOTOS // CHUNK - BLOCKING_THREADS) * CHUNK,
                            "a file command waited for the geotag's chunks")
            self.assertEqual(self.replies_before(index, {geotag}), 0)

        # 70 folder walks at once, then two file reads. Were the walks holding blocking threads,
        # the reads would wait until 70 - 64 + 1 walks had ended.
        numbers = self.session.send_all([("get_folder_size", {"path": str(self.tree)})] * WALKS +
                                        [("read_file_to_string", {"path": str(self.note)}),
                                         ("read_json", {"jsonType": 1})])
        walks, reads = numbers[:WALKS], numbers[WALKS:]
        for number in reads:
            index = self.line_of_reply(number)
            self.assertTrue(self.session.reply(number)[0])
            self.assertLess(self.replies_before(index, set(walks)), WALKS - BLOCKING_THREADS + 1,
                            "a file read waited for the folder walks")

        for number in walks:
            self.assertEqual(self.session.reply(number, 120), (True, 120 * 100))
        self.assertEqual(self.session.reply(geotag, 120), (True, None))
        self.assertEqual(self.photos_written_before(len(self.session.lines)), PHOTOS)
        self.assertEqual(len(self.session.events("created_flight_success")), 1)
        self.assertEqual(self.session.close(), 0)


if __name__ == "__main__":
    INVOKE = sys.argv.pop(1)
    unittest.main()
