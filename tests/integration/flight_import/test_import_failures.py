#!/usr/bin/python3
"""The failure roads of a flight import, driven as the page drives them (rows and records built by
the page's own code from the program's listing of a fixture camera, real SQLite and ExifTool): a
flight is told finished only when it is whole, and every failure whose cause can go away leaves it
interrupted and resumable.

Arguments: norva-invoke, the fixture script, the page's TypeScript runner (vite-node). Needs root
for the tmpfs that stands for a full target disk; without it the test fails.
"""
import json
import os
import subprocess
import sys
import unittest
from pathlib import Path

import test_flight_import as base
from test_flight_import import ImportCase, leftovers, scan_data

LIST_NAME = "未拷贝照片.txt"


class FlightImportCase(ImportCase):
    def continue_copy(self, session, flight, limit=120):
        return session.reply(session.send("handle_flight_by_file", {"newFlights": [flight]}), limit)

    def check_tagged_positions(self, flight, rows):
        """Every photo is the camera's photo of its own row, carrying its own row's position."""
        targets = [str(self.target(flight, r)) for r in rows]
        tags = json.loads(subprocess.run(["exiftool", "-j", "-n", "-GPSLatitude", "-GPSLongitude"] + targets,
                                         check=True, capture_output=True).stdout)
        by_file = {t["SourceFile"]: t for t in tags}
        for row, target in zip(rows, targets):
            self.assertEqual(scan_data(target), scan_data(row["path"]), target)
            self.assertAlmostEqual(by_file[target]["GPSLatitude"], row["lat"], places=6, msg=target)
            self.assertAlmostEqual(by_file[target]["GPSLongitude"], row["lon"], places=6, msg=target)

    def check_whole(self, flight, rows, write_pos):
        if write_pos:
            self.check_tagged_positions(flight, rows)
        else:
            for row in rows:
                self.assertEqual(self.target(flight, row).read_bytes(), Path(row["path"]).read_bytes())
        folder = Path(flight["path"])
        self.assertTrue((folder / "TransformedPOS012.csv").exists())
        self.assertFalse((folder / LIST_NAME).exists())
        self.assertEqual(self.stored_rows(), [])
        self.assertEqual(leftovers(self.root), [])


class FullTargetTest(FlightImportCase):
    """A target without room is a passing failure, plain or tagged: the flight stays interrupted
    however often it is tried while the disk is full, the page is told the target is full, and once
    there is room a continued copy copies every photo."""

    mounts = []

    def tearDown(self):
        # The program goes first, then the mount, then the folder that held it.
        for session in self.sessions:
            if session.process.poll() is None:
                session.kill()
        for point in self.mounts:
            subprocess.run(["umount", "-l", str(point)], check=True)
        self.mounts = []
        super().tearDown()

    def mount_target(self):
        point = self.root / "target"
        point.mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", str(point)], check=True)
        self.mounts = self.mounts + [point]
        return point

    def fill(self, point, leave):
        space = os.statvfs(point)
        (point / "filler").write_bytes(b"\0" * max(0, space.f_bavail * space.f_frsize - leave))

    def test_full_twice_then_grown_copies_every_photo(self):
        for write_pos in (False, True):
            with self.subTest(tagged=write_pos):
                self.tearDown()
                self.setUp()
                point = self.mount_target()
                flight, rows = self.camera(local=str(point / "local"), photos=4, write_pos=write_pos,
                                           photo_bytes=64 * 1024)
                self.fill(point, 400 * 1024)  # room for a few photos of the twenty
                session = self.start()
                for attempt in range(2):
                    number = (self.begin_import(session, [flight], rows) if attempt == 0
                              else session.send("handle_flight_by_file", {"newFlights": [flight]}))
                    self.assertEqual(session.reply(number, 120), (True, None))
                    interrupted = session.wait_event("getInterrupt", attempt + 1)[attempt]["payload"]
                    self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])
                    full = session.wait_event("copy_target_full", attempt + 1)[attempt]["payload"]
                    self.assertEqual(full, [{"id": flight["id"], "label": flight["label"], "path": flight["path"]}])
                    self.assertEqual(session.events("copy_finished_with_failures"), [])
                    self.assertEqual(len(self.stored_rows()), len(rows))
                self.assertFalse(all(self.target(flight, r).exists() for r in rows))
                self.assertEqual([f["id"] for f in session.call("get_interrupt_flight", {})[1]], [flight["id"]])

                subprocess.run(["mount", "-o", "remount,size=16m", str(point)], check=True)
                self.assertEqual(self.continue_copy(session, flight), (True, None))
                listed = self.wait_listed(session, flight)["payload"]
                self.assertEqual([f["copyState"] for f in listed if f["id"] == flight["id"]], [2])
                self.assertEqual(session.events("copy_finished_with_failures"), [])
                self.check_whole(flight, rows, write_pos)
                self.assertEqual(session.close(), 0)


class FlightFilesTest(FlightImportCase):
    """Every file of the flight counts like a photo: a raw photo, the POS file's copy and a camera
    information file that cannot be copied are listed with the reason, and a continued copy that
    fails on them again ends the flight copied with failures; a photo ExifTool refuses is listed
    with ExifTool's own error, not its summary."""

    def raw_photo_gone(self, flight, rows):
        os.remove(flight["rawPhotos"][0])
        return flight["rawPhotos"][0], "复制文件" + flight["rawPhotos"][0] + ",失败: No such file or directory"

    def pos_copy_blocked(self, flight, rows):
        (Path(flight["path"]) / (flight["label"] + ".txt")).mkdir(parents=True)
        source = flight["usbDisk"][0]["disk"]
        return source, "复制文件" + source + ",失败: Is a directory"

    def camera_file_blocked(self, flight, rows):
        (Path(flight["path"]) / "SN-42" / "q.opt").mkdir(parents=True)
        source = str(self.volumes / "GPS" / "cameraInfo" / "q.opt")
        return source, "复制文件" + source + ",失败: Is a directory"

    def photo_refused(self, flight, rows):
        Path(rows[4]["path"]).write_bytes(b"not a jpeg at all")
        return str(self.target(flight, rows[4])), "ExifTool: "

    def test_a_file_that_is_not_copied_is_listed_and_ends_the_flight_with_failures(self):
        cases = [
            ("a raw photo gone from the camera", False, self.raw_photo_gone),
            ("the POS file's copy cannot be written", False, self.pos_copy_blocked),
            ("a camera information file cannot be written", False, self.camera_file_blocked),
            ("a photo ExifTool refuses", True, self.photo_refused),
        ]
        for name, write_pos, spoil in cases:
            with self.subTest(name):
                self.tearDown()
                self.setUp()
                flight, rows = self.camera(photos=3, write_pos=write_pos)
                listed_file, reason = spoil(flight, rows)
                listing = Path(flight["path"]) / LIST_NAME
                session = self.start()
                self.assertEqual(session.reply(self.begin_import(session, [flight], rows), 120), (True, None))
                interrupted = session.wait_event("getInterrupt")[0]["payload"]
                self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])
                first_list = listing.read_text()
                lines = first_list.splitlines()
                self.assertEqual(len(lines), 2, first_list)
                photo, why = lines[1].split("\t")
                self.assertEqual(photo, listed_file)
                self.assertTrue(why.startswith(reason), why)
                # The cause, not ExifTool's summary line.
                self.assertNotIn("image files", why)

                self.assertEqual(self.continue_copy(session, flight), (True, None))
                ended = session.wait_event("copy_finished_with_failures")[0]["payload"]
                self.assertEqual([(e["id"], e["notCopied"]) for e in ended], [(flight["id"], 1)])
                self.wait_listed(session, flight)
                self.assertEqual(listing.read_text(), first_list)
                self.assertEqual(self.stored_rows(), [])
                self.assertEqual(session.close(), 0)


class ContinuedCopyTest(FlightImportCase):
    def test_a_flight_killed_before_its_folder_is_offered_and_continued(self):
        flight, rows = self.camera(photos=3)
        session = self.start()
        # The page's first two calls of a copy answered; the program is killed before the copy.
        self.assertEqual(session.call("add_copying_photos", {"record": rows}), (True, None))
        self.assertEqual(session.call("save_flight", {"flights": [flight]}), (True, None))
        session.kill()
        self.assertFalse(Path(flight["path"]).exists())

        again = self.start()
        ok, listed = again.call("get_local_flight", {})
        self.assertTrue(ok, listed)
        self.assertEqual([(f["id"], f["copyState"]) for f in listed], [(flight["id"], 1)])
        self.assertEqual([f["id"] for f in again.call("get_interrupt_flight", {})[1]], [flight["id"]])
        # A continue that names no flight waiting to be copied says so.
        ok, value = again.call("handle_flight_by_file", {"newFlights": [dict(flight, id="0-none")]}, limit=120)
        self.assertFalse(ok)
        self.assertIn("没有可拷贝的架次", value)
        self.assertEqual(self.continue_copy(again, flight), (True, None))
        self.wait_listed(again, flight)
        self.check_whole(flight, rows, False)
        self.assertEqual(again.close(), 0)

    def test_a_camera_disconnected_during_an_import_is_a_pulled_camera(self):
        flight, rows = self.camera(photos=6, write_pos=True)
        (self.volumes / ".ejected").write_text("a file where the ejected disks would go: the eject is refused")
        session = self.start(slow=True)
        number = self.begin_import(session, [flight], rows)
        self.assertTrue(self.wait_until(lambda: any(Path(flight["path"]).rglob("*.JPG"))))
        self.assertEqual(session.call("remove_usb_device", {}), (True, True))
        self.assertEqual(session.reply(number, 120), (True, None))
        interrupted = session.wait_event("getInterrupt")[0]["payload"]
        self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])
        self.assertEqual(session.events("addLocalFlightByJson"), [])
        self.assertFalse((Path(flight["path"]) / "TransformedPOS012.csv").exists())
        self.assertEqual(len(self.stored_rows()), len(rows))
        self.assertEqual(session.close(), 0)

        # With the camera attached again, the continued copy completes the flight.
        again = self.start()
        self.assertTrue(again.call("get_local_flight", {})[0])
        self.assertEqual([f["id"] for f in again.call("get_interrupt_flight", {})[1]], [flight["id"]])
        self.assertEqual(self.continue_copy(again, flight), (True, None))
        self.wait_listed(again, flight)
        self.check_whole(flight, rows, True)
        self.assertEqual(again.close(), 0)


class FirstImportKilledTest(FlightImportCase):
    def test_rows_of_a_first_import_killed_go_at_start_without_a_flights_folder(self):
        flight, rows = self.camera()
        session = self.start()
        self.assertEqual(session.call("add_copying_photos", {"record": rows}), (True, None))
        session.kill()
        self.assertFalse((self.data / "userData" / "flights").exists())
        self.assertEqual(len(self.stored_rows()), len(rows))
        again = self.start()
        self.assertEqual(self.stored_rows(), [])
        self.assertEqual(again.close(), 0)


if __name__ == "__main__":
    base.INVOKE, base.FIXTURE, base.VITE_NODE = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
