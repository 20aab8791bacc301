#!/usr/bin/python3
"""Flight import through norva-invoke: a camera made by tests/fixtures/camera/make_camera.py under
--volumes, the flight's record and rows as the page builds them from the program's listing of it,
real SQLite and ExifTool (slowed by a configuration file under EXIFTOOL_HOME where a test must act
while photos are written).

Arguments: norva-invoke, the fixture script, the page's TypeScript runner (vite-node).
"""
import csv
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import openpyxl

from page_road import PAGE_NOW, page_copy
from session import Session

INVOKE = None
FIXTURE = None
VITE_NODE = None
HERE = Path(__file__).resolve().parent
LETTERS = {1: "Q", 2: "Y", 3: "X", 4: "H", 5: "Z"}


def scan_data(path):
    """The entropy-coded data of a JPEG: from its first SOS marker on."""
    data = Path(path).read_bytes()
    return data[data.index(b"\xff\xda"):]


def leftovers(folder):
    return sorted(str(p) for p in Path(folder).rglob("*") if p.name.endswith((".norva-tmp", ".norva-part")))


class ImportCase(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="norva_import_it_"))
        self.volumes = self.root / "volumes"
        self.staging = self.root / "staging"
        self.staging.mkdir()
        self.data = self.root / "data"
        self.sessions = []

    def tearDown(self):
        for session in self.sessions:
            if session.process.poll() is None:
                session.kill()
        shutil.rmtree(self.root, ignore_errors=True)

    def camera(self, local="local", photos=3, write_pos=False, unique_ids=True, layout="flight", photo_bytes=None,
               pos_lines=None):
        """Makes the camera and builds the copy of its flight as the page does: the program lists the
        camera (a session of its own, on a scratch data folder) and the page's code turns the listed
        flight into the copy's record and rows. The record, the rows.
        pos_lines: changes the lines of the camera's POS file before it is listed."""
        command = ["/usr/bin/python3", FIXTURE, str(self.volumes), layout, "--photos", str(photos),
                   "--configs", str(self.root / "configs.json")]
        command += ["--write-pos"] if write_pos else []
        command += ["--unique-ids"] if unique_ids else []
        command += ["--photo-bytes", str(photo_bytes)] if photo_bytes else []
        subprocess.run(command, check=True)
        if pos_lines:
            pos = self.volumes / "GPS" / "12.txt"
            pos.write_text("\n".join(pos_lines(pos.read_text().splitlines())) + "\n")
        lister = Session(INVOKE, self.root / "page-data", self.volumes, self.root / "configs.json")
        self.sessions.append(lister)
        camera = ({"sn": "SN-42", "model": "NORVA5810"}, 1) if layout == "unite-flight" else \
            ({"sn": "SN-42", "model": "NORVAR836PRO"}, 3)
        rows, records = page_copy(lister, VITE_NODE, self.root / local, PAGE_NOW, *camera)
        self.assertEqual(lister.close(), 0)
        self.assertEqual(len(records), 1)
        return records[0], rows

    def start(self, slow=False):
        env = {"EXIFTOOL_HOME": str(self.root)}
        if slow:
            home = self.root / "slow"
            home.mkdir(exist_ok=True)
            shutil.copy(HERE / "slow_exiftool_config.pl", home / ".ExifTool_config")
            env = {"EXIFTOOL_HOME": str(home)}
        session = Session(INVOKE, self.data, self.volumes, self.root / "configs.json", env)
        self.sessions.append(session)
        session.wait_event("handleGPSInfo")
        return session

    def begin_import(self, session, flights, rows):
        """The page's calls of a copy, in its order; the number of the last one."""
        self.assertEqual(session.call("add_copying_photos", {"record": rows}), (True, None))
        self.assertEqual(session.call("save_flight", {"flights": flights}), (True, None))
        return session.send("handle_flight_by_file", {"newFlights": flights})

    def stored_rows(self):
        with sqlite3.connect(self.data / "norva.db") as db:
            db.row_factory = sqlite3.Row
            return [dict(r) for r in db.execute("select * from pos_info")]

    def target(self, flight, row):
        return Path(row["directory"]) / f"{LETTERS[row['camera']]}_012_{row['group_name']}.JPG"

    def exiftool_children(self, session):
        children = []
        for task in Path(f"/proc/{session.process.pid}/task").iterdir():
            # Threads and children may end while they are listed.
            try:
                pids = (task / "children").read_text().split()
            except (FileNotFoundError, ProcessLookupError):
                continue
            for pid in pids:
                try:
                    cmdline = Path(f"/proc/{pid}/cmdline").read_bytes()
                except (FileNotFoundError, ProcessLookupError):
                    continue
                if b"exiftool" in cmdline:
                    children.append(int(pid))
        return children

    def wait_listed(self, session, flight):
        """Waits for the addLocalFlightByJson that names the flight."""
        return session._wait(lambda: next((e for e in session.events("addLocalFlightByJson")
                                           if flight["id"] in [f["id"] for f in e["payload"]]), None), 120)

    def wait_until(self, check, limit=120):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if check():
                return True
            time.sleep(0.05)
        return False


class FinishedImportTest(ImportCase):
    def check_finished(self, session, flight, rows):
        listed = session.wait_event("addLocalFlightByJson")[0]["payload"]
        self.assertEqual([f["id"] for f in listed], [flight["id"]])
        folder = Path(flight["path"])
        self.assertEqual(leftovers(self.root), [])
        self.assertEqual(self.stored_rows(), [])
        # The position file, the camera folder, the raw photos.
        self.assertEqual((folder / "0501_F012.txt").read_bytes(), Path(flight["usbDisk"][0]["path"]).read_bytes())
        self.assertEqual(sorted(p.name for p in (folder / "SN-42").iterdir()), ["h.opt", "q.opt", "x.opt", "y.opt", "z.opt"])
        # The listing gave the flight the camera's raw photos (Back's two DNG files): each is copied.
        self.assertEqual(sorted(Path(raw).name for raw in flight["rawPhotos"]), ["IMG_0000.DNG", "IMG_0001.DNG"])
        for raw in flight["rawPhotos"]:
            self.assertEqual((folder / "DNG" / Path(raw).name).read_bytes(), Path(raw).read_bytes())
        # TransformedPOS files cell by cell against the rows, in row_id order.
        expected = sorted(rows, key=lambda r: r["row_id"].encode())
        with open(folder / "TransformedPOS012.csv", newline="") as f:
            lines = list(csv.DictReader(f))
        self.assertEqual(len(lines), len(expected))
        for line, row in zip(lines, expected):
            self.assertEqual(line["Name"], self.target(flight, row).name)
            for column, key in [("Camera", "camera"), ("Latitude", "lat"), ("Longitude", "lon"), ("AbsAlt", "abs_alt"),
                                ("RltAlt", "rlt_alt"), ("Pitch", "pitch"), ("Roll", "roll"), ("Yaw", "yaw"), ("Q", "q")]:
                self.assertEqual(float(line[column]), float(row[key]), column)
            self.assertEqual((line["Date"], line["Time"]), (row["date"], row["time"]))
        with open(folder / "TransformedPOS012_CC.txt", newline="") as f:
            cc = list(csv.DictReader(f))
        self.assertEqual([float(c["Roll"]) for c in cc], [-float(r["roll"]) for r in expected])
        self.assertEqual((folder / "TransformedPOS012.txt").read_text(), (folder / "TransformedPOS012.csv").read_text())
        self.assertTrue(any(folder.parent.glob("BlockImport_*.xlsx")))
        # Progress notices at least 500 ms apart, then the closing one.
        progress = [e["payload"] for e in session.events("progress")]
        self.assertEqual(progress[-1]["progress_state"], 2)
        stamps = [p["timestamp"] for p in progress if p["progress_state"] == 0]
        self.assertTrue(all(b - a >= 500 for a, b in zip(stamps, stamps[1:])), stamps)
        self.assertEqual(self.exiftool_children(session), [])

    def test_plain_import_copies_every_photo_byte_for_byte(self):
        flight, rows = self.camera()
        rows[1]["filter"] = True  # filtered photos go under ignore/
        session = self.start()
        self.assertEqual(session.reply(self.begin_import(session, [flight], rows)), (True, None))
        self.check_finished(session, flight, [r for r in rows if not r["filter"]])
        for row in rows:
            target = self.target(flight, row)
            if row["filter"]:
                target = Path(str(target).replace("/0501_F012/", "/ignore/0501_F012/"))
            self.assertEqual(target.read_bytes(), Path(row["path"]).read_bytes(), target)
        self.assertEqual(session.close(), 0)

    def test_tagged_import_writes_the_tags_into_copies_of_the_same_photos(self):
        flight, rows = self.camera(write_pos=True)
        session = self.start()
        self.assertEqual(session.reply(self.begin_import(session, [flight], rows)), (True, None))
        self.check_finished(session, flight, rows)
        targets = [str(self.target(flight, r)) for r in rows]
        tags = json.loads(subprocess.run(["exiftool", "-j", "-n", "-GPSLatitude", "-GPSLongitude", "-Comment"] + targets,
                                         check=True, capture_output=True).stdout)
        by_file = {t["SourceFile"]: t for t in tags}
        for row, target in zip(rows, targets):
            self.assertEqual(scan_data(target), scan_data(row["path"]))
            self.assertAlmostEqual(by_file[target]["GPSLatitude"], row["lat"], places=6)
            self.assertAlmostEqual(by_file[target]["GPSLongitude"], row["lon"], places=6)
        self.assertEqual(session.close(), 0)

    def test_faults_a_quoted_percent_folder_a_half_written_target_and_copy_states(self):
        flight, rows = self.camera(local="it's 100%")
        folder = Path(flight["path"])
        # An earlier run left half a photo under its name and a temporary beside it.
        half = self.target(flight, rows[0])
        half.parent.mkdir(parents=True)
        half.write_bytes(b"\xff\xd8half")
        (half.parent / (half.name + ".77-0.norva-tmp")).write_bytes(b"stale")
        copied = dict(flight, id="0-done", label="0501_F013", path=str(folder.parent / "done"), copyState=2)
        resumed = dict(flight, copyState=1)
        session = self.start()
        self.assertEqual(session.call("save_flight", {"flights": [copied]}), (True, None))
        self.assertEqual(session.reply(self.begin_import(session, [resumed, copied], rows)), (True, None))
        self.check_finished(session, flight, rows)
        for row in rows:
            self.assertEqual(self.target(flight, row).read_bytes(), Path(row["path"]).read_bytes())
        self.assertFalse(Path(copied["path"]).exists())  # copyState 2: not copied again
        self.assertEqual(session.close(), 0)


class IncompleteImportTest(ImportCase):
    def block_folder(self, rows):
        """Puts a file where the folder of rows[2] must be created."""
        blocker = self.root / "blocker"
        blocker.write_bytes(b"not a folder")
        rows[2]["directory"] = str(blocker / "Q")

    def test_bad_rows_and_a_missing_source_leave_the_flight_interrupted(self):
        cases = [
            ("a group name with a slash", lambda rows: rows[2].update(group_name="../../escape"), "未拷贝"),
            ("a row without directory", lambda rows: rows[2].pop("directory"), "未拷贝"),
            ("a path shorter than its disk", lambda rows: rows[2].update(path="/"), "未拷贝"),
            ("two rows with one target", lambda rows: rows[2].update(group_name=rows[1]["group_name"],
                                                                     camera=rows[1]["camera"],
                                                                     directory=rows[1]["directory"],
                                                                     photogroup_name=rows[1]["photogroup_name"]),
             "未拷贝"),
            ("a missing source", lambda rows: os.remove(rows[2]["path"]), "未拷贝"),
            ("a folder that cannot be created", self.block_folder,
             "文件夹创建失败: {root}/blocker/Q: Not a directory (os error 20)"),
        ]
        for name, spoil, logged in cases:
            with self.subTest(name):
                shutil.rmtree(self.root, ignore_errors=True)
                self.setUp()
                flight, rows = self.camera()
                spoil(rows)
                session = self.start()
                self.assertEqual(session.reply(self.begin_import(session, [flight], rows)), (True, None))
                interrupted = session.wait_event("getInterrupt")[0]["payload"]
                self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])
                self.assertEqual(session.call("get_interrupt_flag", {}), (True, True))
                self.assertEqual([f["id"] for f in session.call("get_interrupt_flight", {})[1]], [flight["id"]])
                self.assertEqual(session.events("addLocalFlightByJson"), [])
                self.assertEqual(len(self.stored_rows()), len(rows))  # the rows stay for a resume
                self.assertFalse((self.root / "escape.JPG").exists())
                self.assertEqual(leftovers(self.root), [])
                self.assertIn(logged.format(root=self.root), (self.data / "logs" / "norva.log").read_text())
                self.assertEqual(session.close(), 0)


class NameInjectionTest(ImportCase):
    def evil_name(self, marker):
        """A photo name whose line breaks would hand ExifTool an "-if" running Perl code that creates
        `marker` (written without "/" or "$", which a file name or ExifTool's -if would not keep)."""
        parts = ",".join(["q()"] + [f"q({p})" for p in marker.parts[1:]])
        return f"IMG_X\n-if\nsystem(q(touch),join(chr(47),{parts}))||1\n.JPG"

    def test_a_photo_name_with_line_breaks_runs_nothing_and_is_not_copied(self):
        flight, rows = self.camera(write_pos=True)
        marker = self.root / "pwned"
        source = Path(rows[1]["path"])
        evil = source.with_name(self.evil_name(marker))
        source.rename(evil)
        rows[1]["path"] = str(evil)
        # The first line of the name names a real photo too, so that ExifTool would evaluate the -if.
        shutil.copy(rows[0]["path"], evil.with_name("IMG_X"))
        session = self.start()
        self.assertEqual(session.reply(self.begin_import(session, [flight], rows)), (True, None))
        interrupted = session.wait_event("getInterrupt")[0]["payload"]
        self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])
        self.assertFalse(marker.exists(), "the name's code ran")
        # The photo is not copied and its row says so; the others are copied and tagged.
        stored = {r["row_id"]: r for r in self.stored_rows()}
        self.assertEqual(stored[rows[1]["row_id"]]["copy"], 0)
        self.assertFalse(self.target(flight, rows[1]).exists())
        for row in rows[:1] + rows[2:]:
            self.assertEqual(stored[row["row_id"]]["copy"], 1)
            self.assertEqual(scan_data(self.target(flight, row)), scan_data(row["path"]))
        log = (self.data / "logs" / "norva.log").read_text()
        self.assertIn("照片路径含有换行符或NUL,未拷贝", log)
        self.assertEqual(leftovers(self.root), [])
        self.assertEqual(session.close(), 0)
        self.assertFalse(marker.exists())


class StoppedImportTest(ImportCase):
    def flagged_exactly_when_present(self, flight):
        for row in self.stored_rows():
            self.assertEqual(bool(row["copy"]), self.target(flight, row).exists(), row["row_id"])

    def wait_for_first_photo(self, flight):
        self.assertTrue(self.wait_until(lambda: any(Path(flight["path"]).rglob("*.JPG"))))

    def test_cancel_stops_exiftool_and_leaves_whole_photos_only(self):
        flight, rows = self.camera(photos=12, write_pos=True)
        session = self.start(slow=True)
        number = self.begin_import(session, [flight], rows)
        flag = session.send("get_interrupt_flag", {})
        self.wait_for_first_photo(flight)
        self.assertTrue(self.exiftool_children(session))
        self.assertEqual(session.call("cancel_copy", {}), (True, [flight["id"]]))
        self.assertTrue(self.wait_until(lambda: not self.exiftool_children(session), 20))
        self.assertEqual(session.reply(number), (True, None))
        self.assertEqual(session.wait_event("getInterrupt")[0]["payload"], [])
        self.assertEqual(session.reply(flag), (True, True))
        self.assertEqual(leftovers(self.root), [])
        self.flagged_exactly_when_present(flight)
        for row in rows:
            if self.target(flight, row).exists():
                self.assertEqual(scan_data(self.target(flight, row)), scan_data(row["path"]))
        self.assertEqual(session.close(), 0)

    def test_unplugged_disk_interrupts_and_a_second_import_copies_only_what_is_missing(self):
        flight, rows = self.camera(photos=12, write_pos=True)
        session = self.start(slow=True)
        number = self.begin_import(session, [flight], rows)
        self.wait_for_first_photo(flight)
        os.rename(self.volumes / "Left", self.staging / "Left")
        self.assertEqual(session.reply(number), (True, None))
        session.wait_event("getInterrupt")
        ok, interrupted = session.call("get_interrupt_flight", {})
        self.assertEqual([f["id"] for f in interrupted], [flight["id"]])
        self.flagged_exactly_when_present(flight)
        before = {p: p.stat().st_ino for p in Path(flight["path"]).rglob("*.JPG")}
        self.assertTrue(before)
        os.rename(self.staging / "Left", self.volumes / "Left")
        # The camera is known again once the disk listener has seen the disk come back.
        self.assertTrue(self.wait_until(
            lambda: session.call("handle_flight_by_file", {"newFlights": [flight]}, limit=120) == (True, None)))
        self.wait_listed(session, flight)
        for path, inode in before.items():
            self.assertEqual(path.stat().st_ino, inode, path)  # not copied again
        for row in rows:
            self.assertEqual(scan_data(self.target(flight, row)), scan_data(row["path"]))
        self.assertEqual(self.stored_rows(), [])
        self.assertEqual(session.close(), 0)

    def tagged_copy_under_way(self, photos):
        """A tagged import, slowed, with its first photo written; the flight, rows, session and
        ExifTool processes."""
        flight, rows = self.camera(photos=photos, write_pos=True)
        session = self.start(slow=True)
        self.begin_import(session, [flight], rows)
        self.wait_for_first_photo(flight)
        children = self.exiftool_children(session)
        self.assertTrue(children)
        return flight, rows, session, children

    def gone(self, pids):
        return self.wait_until(lambda: not any(Path(f"/proc/{pid}").exists() for pid in pids), 20)

    def resume_in_a_new_run(self, flight, rows):
        """The next start lists the flight interrupted and a continued copy completes it."""
        again = self.start()
        ok, listed = again.call("get_local_flight", {})
        self.assertTrue(ok, listed)
        self.assertEqual([(f["id"], f["copyState"]) for f in again.call("get_interrupt_flight", {})[1]],
                         [(flight["id"], 1)])
        self.assertEqual(again.call("handle_flight_by_file", {"newFlights": [flight]}, limit=120), (True, None))
        self.wait_listed(again, flight)
        self.assertEqual(leftovers(self.root), [])
        for row in rows:
            self.assertEqual(scan_data(self.target(flight, row)), scan_data(row["path"]))
        self.assertEqual(self.stored_rows(), [])
        self.assertEqual(again.close(), 0)

    def test_killed_program_leaves_no_exiftool_and_the_flight_resumes(self):
        flight, rows, session, children = self.tagged_copy_under_way(photos=12)
        session.kill()
        self.assertTrue(self.gone(children))
        self.resume_in_a_new_run(flight, rows)

    def test_quit_during_a_tagged_copy_stops_it_and_a_continued_copy_completes_it(self):
        flight, rows, session, children = self.tagged_copy_under_way(photos=30)
        quit_at = time.monotonic()
        self.assertEqual(session.quit(), 0)
        print("# ended %.0f ms after Quit" % ((time.monotonic() - quit_at) * 1000), file=sys.stderr)
        # Stopped, not finished: ExifTool ended, photos left to copy, nothing half written.
        self.assertTrue(self.gone(children))
        self.assertEqual(leftovers(self.root), [])
        self.assertLess(len(list(Path(flight["path"]).rglob("*.JPG"))), len(rows))
        self.flagged_exactly_when_present(flight)
        for row in rows:
            if self.target(flight, row).exists():
                self.assertEqual(scan_data(self.target(flight, row)), scan_data(row["path"]))
        self.resume_in_a_new_run(flight, rows)


class CreatedFlightTest(ImportCase):
    def test_created_flight_writes_tagged_copies_offset_files_and_the_workbook_above(self):
        flight, rows = self.camera()
        folder = Path(flight["path"])
        shutil.copytree(self.volumes / "GPS" / "cameraInfo", folder / "SN-42")
        session = self.start()
        number = session.send("created_flight", {"newFlight": dict(flight, filterPhotos=rows), "channel": "__CHANNEL__:5"})
        self.assertEqual(session.reply(number, limit=120), (True, None))
        lines = session.lines
        reply_at = next(i for i, line in enumerate(lines) if line.get("reply") == number)
        success = [i for i, line in enumerate(lines) if line.get("event") == "created_flight_success"]
        self.assertEqual(len(success), 1)
        self.assertLess(success[0], reply_at)
        self.assertIs(lines[success[0]]["payload"], True)
        self.assertEqual(sum(line["message"] for line in lines if line.get("channel") == 5), len(rows))
        for row in rows:
            target = self.target(flight, row)
            self.assertEqual(scan_data(target), scan_data(row["path"]), target)
        tags = json.loads(subprocess.run(["exiftool", "-j", "-n", "-GPSLatitude", str(self.target(flight, rows[0]))],
                                         check=True, capture_output=True).stdout)
        self.assertAlmostEqual(tags[0]["GPSLatitude"], rows[0]["lat"], places=6)
        with open(folder / "TransformedPOS012.csv", newline="") as f:
            names = [line["Name"] for line in csv.DictReader(f)]
        self.assertEqual(names, [self.target(flight, r).name for r in sorted(rows, key=lambda r: r["row_id"])])
        self.assertTrue(any(folder.glob("BlockImport_*.xlsx")))
        self.assertTrue(any(folder.parent.glob("BlockImport_*.xlsx")))  # the seam got the parent folder
        self.assertEqual(leftovers(self.root), [])
        # A model that names no camera: the names and files are there, the failure is the answer.
        ok, value = session.call("created_flight", {"newFlight": dict(flight, filterPhotos=rows, model="nope"),
                                                    "channel": "__CHANNEL__:6"})
        self.assertEqual((ok, value), (False, "处理pos写入exif失败,相机型号错误：未知相机型号: nope"))
        self.assertEqual(session.close(), 0)

    def test_a_row_that_cannot_be_named_is_not_written_and_fails_the_answer(self):
        flight, rows = self.camera()
        rows[1]["group_name"] = "../x"
        session = self.start()
        ok, value = session.call("created_flight", {"newFlight": dict(flight, filterPhotos=rows),
                                                    "channel": "__CHANNEL__:5"}, limit=120)
        self.assertEqual((ok, value), (False, "处理pos写入exif失败,错误信息：1张照片未写入,首个原因:照片组名不能用作文件名: ../x"))
        # The failure is the one outcome: no success event before it.
        self.assertEqual(session.events("created_flight_success"), [])
        self.assertEqual(list(self.root.rglob("x.JPG")), [])
        for row in rows[:1] + rows[2:]:
            self.assertEqual(scan_data(self.target(flight, row)), scan_data(row["path"]))
        self.assertEqual(session.close(), 0)


class FailedPhotoTest(ImportCase):
    """A photo that can never be copied: the import leaves the flight interrupted with the list of
    such photos in its folder; a continued copy that fails on the same photos for the same reasons
    ends the flight copied with failures: the other photos get their files, the list stays, the
    page is told."""

    def spoil_source_with_a_folder(self, rows):
        os.remove(rows[4]["path"])
        os.mkdir(rows[4]["path"])  # there, but no photo that can be read
        return rows[4]

    def spoil_source_bytes(self, rows):
        Path(rows[4]["path"]).write_bytes(b"not a jpeg at all")
        return rows[4]

    def spoil_source_gone(self, rows):
        os.remove(rows[4]["path"])  # its disk stays attached
        return rows[4]

    def spoil_tag_value(self, rows):
        rows[4]["date"] = "2024.5.1\n-if\n1"  # a line break in a tag value
        return rows[4]

    def test_a_photo_that_never_copies_ends_the_flight_with_its_list(self):
        cases = [
            ("plain copy, a source that cannot be read", False, self.spoil_source_with_a_folder, "复制文件"),
            ("plain copy, a photo missing from a disk still attached", False, self.spoil_source_gone, "复制文件"),
            ("tagged copy, a photo ExifTool refuses", True, self.spoil_source_bytes, "ExifTool"),
            ("tagged copy, a line break in a tag value", True, self.spoil_tag_value, ""),
        ]
        for name, write_pos, spoil, reason in cases:
            with self.subTest(name):
                shutil.rmtree(self.root, ignore_errors=True)
                self.setUp()
                flight, rows = self.camera(photos=3, write_pos=write_pos)
                bad = spoil(rows)
                folder = Path(flight["path"])
                listing = folder / "未拷贝照片.txt"
                session = self.start()
                self.assertEqual(session.reply(self.begin_import(session, [flight], rows), 120), (True, None))
                interrupted = session.wait_event("getInterrupt")[0]["payload"]
                self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])
                # The first end already names the photo that can never be copied.
                self.assertEqual(session.events("copy_interrupted_with_failures")[0]["payload"],
                                 [{"id": flight["id"], "label": flight["label"], "path": flight["path"],
                                   "notCopied": 1, "listFile": str(listing)}])
                first_list = listing.read_text()
                lines = first_list.splitlines()
                self.assertEqual(len(lines), 2, first_list)
                self.assertTrue(lines[1].startswith(str(self.target(flight, bad)) + "\t" + reason), lines[1])
                self.assertEqual(len(self.stored_rows()), len(rows))
                # The rest of the photos, of the bad photo's lens too, are copied.
                for row in rows:
                    self.assertEqual(self.target(flight, row).exists(), row is not bad, row["row_id"])

                # Continued: the same photo fails for the same reason; the flight ends.
                number = session.send("handle_flight_by_file", {"newFlights": [flight]})
                self.assertEqual(session.reply(number, 120), (True, None))
                ended = session.wait_event("copy_finished_with_failures")[0]["payload"]
                self.assertEqual(ended, [{"id": flight["id"], "label": flight["label"], "path": flight["path"],
                                          "notCopied": 1, "listFile": str(listing)}])
                listed = self.wait_listed(session, flight)["payload"]
                self.assertEqual([f["copyState"] for f in listed if f["id"] == flight["id"]], [2])
                # The record counts the photos on disk.
                self.assertEqual([f["photoNumber"] for f in listed if f["id"] == flight["id"]], [len(rows) - 1])
                self.assertEqual(listing.read_text(), first_list)
                self.assertEqual(self.stored_rows(), [])
                self.assertEqual(len(session.events("getInterrupt")), 1)
                self.assertEqual(session.events("progress")[-1]["payload"]["progress_state"], 2)
                with open(folder / "TransformedPOS012.csv", newline="") as f:
                    names = sorted(line["Name"] for line in csv.DictReader(f))
                self.assertEqual(names, sorted(self.target(flight, r).name for r in rows if r is not bad))
                self.assertTrue(any(folder.glob("BlockImport_*.xlsx")))
                log = (self.data / "logs" / "norva.log").read_text()
                self.assertIn("拷贝完成,但有1张照片无法拷贝,清单: " + str(listing), log)
                self.assertEqual(leftovers(self.root), [])
                self.assertEqual(session.close(), 0)

    def test_a_passing_failure_keeps_the_flight_resumable(self):
        flight, rows = self.camera(photos=3)
        # The lens disk of rows[4] is not attached: its photos cannot be copied now, but later.
        lens = next(d for d in flight["usbDisk"] if d["camera"] == rows[4]["camera"])
        lens["disk"] = lens["disk"].replace("/Right/", "/Gone/")
        session = self.start()
        for attempt in range(2):
            number = (self.begin_import(session, [flight], rows) if attempt == 0
                      else session.send("handle_flight_by_file", {"newFlights": [flight]}))
            self.assertEqual(session.reply(number, 120), (True, None))
            session.wait_event("getInterrupt", attempt + 1)
        self.assertEqual(session.events("copy_finished_with_failures"), [])
        self.assertEqual(session.events("copy_interrupted_with_failures"), [])  # nothing lasting to name
        self.assertEqual([f["id"] for f in session.call("get_interrupt_flight", {})[1]], [flight["id"]])
        self.assertEqual(len(self.stored_rows()), len(rows))
        self.assertEqual(session.close(), 0)


class UnreadableRowTest(ImportCase):
    """A POS row that does not read keeps its place: the rows after it pair with their own photos,
    and its own photo is never copied (nor tagged with another shot's position) but listed."""

    # (lens, shot) -> how its line is spoiled, what the list then says. Lines: the header, then
    # lens 1's four shots, lens 2's, … (line 2 + 4 * (lens - 1) + shot).
    SPOILED = {
        (1, 1): (lambda cells: cells[:12] + ["-1"], 'Q的值"-1"无法读取'),
        (2, 2): (lambda cells: cells[:2], "只有2个字段,缺少Group"),
        (3, 0): (lambda cells: cells[:5] + ["north"] + cells[6:], 'Lat的值"north"无法读取'),
        (4, 1): (lambda cells: cells[:3] + ['"2024.5.1'] + cells[4:], "引号未闭合"),
    }

    def spoil(self, lines):
        for (lens, shot), (change, _) in self.SPOILED.items():
            at = 1 + 4 * (lens - 1) + shot
            lines[at] = ",".join(change(lines[at].split(",")))
        return lines

    def gps_of(self, photos):
        tags = json.loads(subprocess.run(["exiftool", "-j", "-n", "-GPSLatitude", "-GPSLongitude"] + photos,
                                         check=True, capture_output=True).stdout)
        return {t["SourceFile"]: (t.get("GPSLatitude"), t.get("GPSLongitude")) for t in tags}

    def test_every_copied_photo_carries_its_own_shot(self):
        flight, rows = self.camera(photos=4, write_pos=True, pos_lines=self.spoil)
        self.assertEqual(len(rows), 20)  # the spoiled rows are among them, in their places
        folder = Path(flight["path"])
        listing = folder / "未拷贝照片.txt"
        camera_photo = {(lens, shot): self.volumes / disk / "DCIM" / "100NORVA" / f"IMG_{shot:04d}.JPG"
                        for lens, disk in enumerate(["1前视", "Right", "下视", "Back", "Left"], start=1)
                        for shot in range(4)}
        session = self.start()
        self.assertEqual(session.reply(self.begin_import(session, [flight], rows), 120), (True, None))
        interrupted = session.wait_event("getInterrupt")[0]["payload"]
        self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])
        first_list = listing.read_text()
        expected = sorted(f"{camera_photo[key]}\tPOS文件第{2 + 4 * (key[0] - 1) + key[1]}行无法读取: {what}"
                          for key, (_, what) in self.SPOILED.items())
        self.assertEqual(sorted(first_list.splitlines()[1:]), expected, first_list)
        told = session.events("copy_interrupted_with_failures")[0]["payload"]
        self.assertEqual([(f["id"], f["notCopied"], f["listFile"]) for f in told], [(flight["id"], 4, str(listing))])

        # Continued: the same photos fail the same way; the flight ends with its list.
        number = session.send("handle_flight_by_file", {"newFlights": [flight]})
        self.assertEqual(session.reply(number, 120), (True, None))
        ended = session.wait_event("copy_finished_with_failures")[0]["payload"]
        self.assertEqual([(f["id"], f["notCopied"]) for f in ended], [(flight["id"], 4)])
        self.wait_listed(session, flight)
        self.assertEqual(listing.read_text(), first_list)

        copied = sorted(str(p) for p in folder.glob("[QYXHZ]/*.JPG"))
        self.assertEqual(len(copied), 16, copied)
        gps = self.gps_of(copied)
        seen = set()
        for photo in copied:
            content = Path(photo).read_bytes()
            lens, shot = next((l, k) for l in range(1, 6) for k in range(4) if f"lens {l} photo {k}".encode() in content)
            self.assertNotIn((lens, shot), self.SPOILED, photo)
            self.assertEqual(Path(photo).name, f"{LETTERS[lens]}_012_{shot + 1:05d}.JPG")
            want = (30.0 + shot * 0.001 + lens * 0.0001, 120.0 + shot * 0.002)
            for got, value in zip(gps[photo], want):
                self.assertAlmostEqual(got, value, places=6, msg=photo)
            seen.add((lens, shot))
        self.assertEqual(len(seen), 16)
        self.assertEqual(self.stored_rows(), [])
        self.assertEqual(session.close(), 0)


class KilledFinishTest(ImportCase):
    """A kill while an import finishes never leaves a flight stored finished with its files missing,
    and the next start finds every flight either finished with its files or ready to resume."""

    def stored_flight(self, flight):
        records = [json.loads(p.read_text()) for p in (self.data / "userData" / "flights").glob("*.json")]
        found = [r for r in records if flight["id"] in json.dumps(r)]
        self.assertEqual(len(found), 1, records)
        return found[0]

    def hand_off_there(self, folder):
        return ((folder / "TransformedPOS012.csv").exists() and (folder / "TransformedPOS012_CC.txt").exists()
                and any(folder.glob("BlockImport_*.xlsx")) and any(folder.parent.glob("BlockImport_*.xlsx")))

    def test_kill_at_random_moments_of_the_final_phase(self):
        import random
        chance = random.Random(26)
        for attempt in range(8):
            with self.subTest(attempt=attempt):
                shutil.rmtree(self.root, ignore_errors=True)
                self.setUp()
                flight, rows = self.camera(photos=6)
                folder = Path(flight["path"])
                session = self.start()
                self.begin_import(session, [flight], rows)
                log = self.data / "logs" / "norva.log"
                self.assertTrue(self.wait_until(lambda: "接收到的全部消息" in log.read_text(), 60))
                # The final phase of six photos a lens takes a few tens of milliseconds.
                time.sleep(chance.uniform(0, 0.06))
                session.kill()
                state = json.dumps(self.stored_flight(flight))
                if '"copyState":2' in state.replace(" ", ""):
                    self.assertTrue(self.hand_off_there(folder), "stored finished with files missing")

                again = self.start()
                ok, _ = again.call("get_local_flight", {})
                stored = json.dumps(self.stored_flight(flight)).replace(" ", "")
                if '"copyState":2' in stored:
                    self.assertTrue(self.hand_off_there(folder))
                    self.assertEqual(self.stored_rows(), [])  # a finished flight's rows go at start
                else:
                    self.assertIn('"copyState":1', stored)
                    self.assertEqual(len(self.stored_rows()), len(rows))
                    self.assertEqual(again.call("handle_flight_by_file", {"newFlights": [flight]}, limit=120),
                                     (True, None))
                    self.wait_listed(again, flight)
                    self.assertTrue(self.hand_off_there(folder))
                    self.assertEqual(self.stored_rows(), [])
                self.assertEqual(sorted(p.name for p in folder.rglob("*.norva-tmp")), [])
                self.assertEqual(again.close(), 0)


class OrphanRowsTest(ImportCase):
    def test_rows_of_no_flight_to_resume_go_at_start(self):
        flight, rows = self.camera()
        session = self.start()
        # Stored rows, then the program ends before the flight is stored.
        self.assertEqual(session.call("add_copying_photos", {"record": rows}), (True, None))
        resumable = dict(flight, id="0-resume", copyState=1)
        finished = dict(flight, id="0-done", copyState=2)
        self.assertEqual(session.call("save_flight", {"flights": [resumable, finished]}), (True, None))
        kept = [dict(r, flight_id="0-resume") for r in rows]
        self.assertEqual(session.call("add_copying_photos", {"record": kept + [dict(r, flight_id="0-done") for r in rows]}),
                         (True, None))
        session.kill()
        self.assertEqual(len(self.stored_rows()), 3 * len(rows))
        again = self.start()
        self.assertEqual(sorted(r["flight_id"] for r in self.stored_rows()), ["0-resume"] * len(rows))
        self.assertIn("不属于待续拷架次的pos数据", (self.data / "logs" / "norva.log").read_text())
        self.assertEqual(again.close(), 0)


class WriteLockTest(ImportCase):
    def test_a_copy_held_on_a_photo_keeps_no_write_lock(self):
        """While the copy waits on one photo (a raw photo that is a named pipe), another writer gets
        the database at once: the copied rows wait in memory, not in an open transaction."""
        flight, rows = self.camera(photos=3)
        held = Path(flight["rawPhotos"][0])
        held.unlink()
        os.mkfifo(held)
        session = self.start()
        number = self.begin_import(session, [flight], rows)
        self.assertTrue(self.wait_until(lambda: all(self.target(flight, r).exists() for r in rows)))
        other = sqlite3.connect(self.data / "norva.db", timeout=1.0)
        try:
            other.execute("BEGIN IMMEDIATE")
            other.execute("update pos_info set copy = copy where 0")
            other.commit()
        finally:
            other.close()
        # Released, the copy goes on to its end.
        os.close(os.open(held, os.O_WRONLY))
        self.assertEqual(session.reply(number, limit=120), (True, None))
        self.assertEqual(session.close(), 0)


class UniteImportTest(ImportCase):
    """A single-disk camera of the unite storage kind (storageType 0): the page builds the rows from
    the camera listing, the import copies every photo and the flight's POS file."""

    def test_a_unite_camera_flight_is_copied_whole(self):
        record, rows = self.camera(photos=4, layout="unite-flight")
        self.assertEqual(len(rows), 4)
        session = self.start()
        self.assertEqual(session.reply(self.begin_import(session, [record], rows), limit=120), (True, None))
        self.wait_listed(session, record)
        self.assertEqual(self.stored_rows(), [])
        self.assertEqual(leftovers(self.root), [])
        folder = Path(record["path"])
        source = self.volumes / "NORVA-1" / "DCIM" / "NORVA_0012"
        self.assertEqual((folder / (record["label"] + ".txt")).read_bytes(), (source / "POS_0012.txt").read_bytes())
        number = record["label"].split("_F")[1]
        copied = sorted(p.relative_to(folder) for p in folder.rglob("*.JPG"))
        self.assertEqual(len(copied), 4, copied)
        for row in rows:
            target = Path(row["directory"]) / f"X_{number}_{row['group_name']}.JPG"
            self.assertEqual(target.read_bytes(), Path(row["path"]).read_bytes(), target)
        self.assertEqual(session.close(), 0)


class HandOffFilesTest(ImportCase):
    """The files that hand a copied flight over (TransformedPOS .csv/.txt/_CC.txt, the BlockImport
    workbooks' Photos sheet), checked row by row against the photos on disk, for rows the page builds
    itself from the camera listing: with a POS file whose Ids repeat across lenses, and one whose Ids
    are unique."""

    def positions(self):
        """(camera, group) -> the POS file's latitude and longitude."""
        lines = (self.volumes / "GPS" / "12.txt").read_text().splitlines()
        table = {}
        for line in list(csv.DictReader(lines)):
            table[(int(line["Camera"]), line["Group"])] = (float(line["Lat"]), float(line["Lon"]))
        return table

    def check_photo_row(self, folder, name, camera, lat, lon, positions, where):
        """One hand-off row: its photo is in its own lens folder, is that lens's photo of that shot,
        and carries that photo's position."""
        letter, number, group = Path(name).stem.split("_")
        self.assertEqual(number, "012", where)
        self.assertEqual(letter, LETTERS[camera], where)
        photo = folder / letter / name
        self.assertTrue(photo.is_file(), where)
        shot = int(group) - 1
        self.assertIn(f"lens {camera} photo {shot}".encode(), photo.read_bytes(), where)
        # The workbook keeps 15 significant digits.
        for got, want in zip((lat, lon), positions[(camera, group)]):
            self.assertAlmostEqual(got, want, places=9, msg=where)

    def check_hand_off(self, folder):
        positions = self.positions()
        on_disk = sorted(p.name for p in folder.glob("[QYXHZ]/*.JPG"))
        self.assertEqual(len(on_disk), len(positions))
        camera_of = {v: k for k, v in LETTERS.items()}
        for name in ("TransformedPOS012.csv", "TransformedPOS012.txt", "TransformedPOS012_CC.txt"):
            with open(folder / name, newline="") as f:
                lines = list(csv.DictReader(f))
            self.assertEqual(sorted(line["Name"] for line in lines), on_disk, name)
            for i, line in enumerate(lines):
                camera = int(line["Camera"]) if "Camera" in line else camera_of[line["Name"][0]]
                self.check_photo_row(folder, line["Name"], camera, float(line["Latitude"]), float(line["Longitude"]),
                                     positions, f"{name} row {i + 2}")
        books = list(folder.glob("BlockImport_*.xlsx")) + list(folder.parent.glob("BlockImport_*.xlsx"))
        self.assertEqual(len(books), 2, books)
        for book in books:
            sheet = openpyxl.load_workbook(book, read_only=True)["Photos"]
            rows = list(sheet.iter_rows(values_only=True))
            self.assertEqual(rows[0][:5], ("Name", "PhotogroupName", "Directory", "Longitude", "Latitude"))
            self.assertEqual(sorted(r[0] for r in rows[1:]), on_disk, book)
            for i, (name, group, directory, lon, lat, *_rest) in enumerate(rows[1:]):
                where = f"{book.name} row {i + 2}"
                self.assertEqual(Path(directory), folder / group, where)
                self.check_photo_row(folder, name, camera_of[group], lat, lon, positions, where)

    def test_every_hand_off_row_names_its_own_photo(self):
        for unique in (False, True):
            with self.subTest(unique_ids=unique):
                shutil.rmtree(self.root, ignore_errors=True)
                self.setUp()
                record, rows = self.camera(photos=4, unique_ids=unique)
                ids = [r["row_id"] for r in rows]
                self.assertEqual(len(rows), 20)
                self.assertEqual(len(set(ids)), 20 if unique else 4)
                session = self.start()
                self.assertEqual(session.reply(self.begin_import(session, [record], rows), limit=120), (True, None))
                self.wait_listed(session, record)
                self.assertEqual(self.stored_rows(), [])
                self.check_hand_off(Path(record["path"]))
                self.assertEqual(session.close(), 0)


if __name__ == "__main__":
    INVOKE, FIXTURE, VITE_NODE = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
