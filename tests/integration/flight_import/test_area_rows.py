#!/usr/bin/python3
"""A multi-disk camera's flight copied with the copy screen's KML area filter on: the program lists
the camera (made by tests/fixtures/camera/make_camera.py), the position calculator's rows
(get_photos_by_correct, real posemill) replace the flight's rows as the page replaces them, the page's
own code applies the area and builds the copy, and the copy runs with real SQLite and ExifTool.

Arguments: norva-invoke, the fixture script, the page's TypeScript runner (vite-node), then the test class.
"""
import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from page_road import PAGE_NOW, page_copy
from session import Session

INVOKE = None
FIXTURE = None
VITE_NODE = None
LENS_DISKS = ["1前视", "Right", "下视", "Back", "Left"]
LETTERS = {1: "Q", 2: "Y", 3: "X", 4: "H", 5: "Z"}
SHOTS = 4
# No offsets: each calculated position is its own row's, so a photo's GPS names its shot and lens.
OFFSET_TABLE = ("Name,Type,Model,Drone,Aircraft,downToPos.x,downToPos.y,downToPos.z,frontToDown.x,frontToDown.y,"
                "frontToDown.z\nNORVA R836 PRO,5.2,,M300,M300,0,0,0,0,0,0\n")


def shot_position(lens, shot):
    """The camera fixture's position of a shot of a lens."""
    return 30.0 + shot * 0.001 + lens * 0.0001, 120.0 + shot * 0.002


class AreaRowsTest(unittest.TestCase):
    """The five photos of a shot share one Id, as some cameras write it; one row does not read."""

    SPOILED = (3, 0)  # (lens, shot) whose Lat cell does not read

    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="norva_area_rows_"))
        self.volumes = self.root / "volumes"
        self.configs = self.root / "configs.json"
        self.sessions = []
        resources = self.root / "resources"
        (resources / "config").mkdir(parents=True)
        shutil.copy2(Path(INVOKE).parent / "posemill", resources / "posemill")
        (resources / "config" / "offset.csv").write_text(OFFSET_TABLE)
        self.env = {"NORVA_RESOURCES": str(resources), "EXIFTOOL_HOME": str(self.root)}

    def tearDown(self):
        for session in self.sessions:
            if session.process.poll() is None:
                session.kill()
        shutil.rmtree(self.root, ignore_errors=True)

    def session(self, data):
        session = Session(INVOKE, data, self.volumes, self.configs, self.env)
        self.sessions.append(session)
        return session

    def make_camera(self):
        """The camera, its POS file with the Debug column the calculator cuts its answer at and the spoiled row.
        The spoiled row's line."""
        subprocess.run(["/usr/bin/python3", FIXTURE, str(self.volumes), "flight", "--photos", str(SHOTS),
                        "--write-pos", "--configs", str(self.configs)], check=True)
        pos = self.volumes / "GPS" / "12.txt"
        lines = pos.read_text().splitlines()
        lines = [lines[0] + ",Debug"] + [line + ",d" for line in lines[1:]]
        lens, shot = self.SPOILED
        at = 1 + SHOTS * (lens - 1) + shot
        cells = lines[at].split(",")
        cells[5] = "north"  # Lat
        lines[at] = ",".join(cells)
        pos.write_text("\n".join(lines) + "\n")
        return at + 1

    def page_rows(self):
        """The copy's record and rows as the copy screen builds them with the area filter on."""
        lister = self.session(self.root / "page-data")
        rows, records = page_copy(lister, VITE_NODE, self.root / "local", PAGE_NOW,
                                  {"sn": "SN-42", "model": "NORVAR836PRO"}, 3, area=True)
        self.assertEqual(lister.close(), 0)
        self.assertEqual(len(records), 1)
        return records[0], rows

    def test_every_copied_photo_carries_its_own_shot_and_lens(self):
        line = self.make_camera()
        flight, rows = self.page_rows()
        self.assertEqual(len(rows), 5 * SHOTS)  # the unreadable row is among them
        self.assertTrue(all(r.get("p_lat") is not None for r in rows if not r.get("unreadable")))  # calculated
        session = self.session(self.root / "data")
        session.wait_event("handleGPSInfo")
        self.assertEqual(session.call("add_copying_photos", {"record": rows}), (True, None))
        self.assertEqual(session.call("save_flight", {"flights": [flight]}), (True, None))
        self.assertEqual(session.call("handle_flight_by_file", {"newFlights": [flight]}, 180), (True, None))
        interrupted = session.wait_event("getInterrupt", limit=120)[0]["payload"]
        self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])

        # The photo of the row that did not read is named with the row's line, never forgotten.
        folder = Path(flight["path"])
        lens, shot = self.SPOILED
        camera_photo = self.volumes / LENS_DISKS[lens - 1] / "DCIM" / "100NORVA" / f"IMG_{shot:04d}.JPG"
        listing = (folder / "未拷贝照片.txt").read_text()
        self.assertEqual(listing.splitlines()[1:], [f'{camera_photo}\tPOS文件第{line}行无法读取: Lat的值"north"无法读取'],
                         listing)

        # Every other photo is copied once, under its own name, with its own shot's and lens's position:
        # inside the area into the flight's folder, outside it into ignore/<flight> beside it.
        copied = sorted(str(p) for p in folder.parent.rglob("*.JPG"))
        self.assertEqual({Path(p).relative_to(folder.parent).parts[0] for p in copied} - {"ignore"}, {folder.name})
        self.assertEqual(len(copied), 5 * SHOTS - 1, copied)
        tags = json.loads(subprocess.run(["exiftool", "-j", "-n", "-GPSLatitude", "-GPSLongitude"] + copied,
                                         check=True, capture_output=True).stdout)
        gps = {t["SourceFile"]: (t.get("GPSLatitude"), t.get("GPSLongitude")) for t in tags}
        seen = set()
        for photo in copied:
            content = Path(photo).read_bytes()
            taken = [(l, k) for l in range(1, 6) for k in range(SHOTS) if f"lens {l} photo {k}".encode() in content]
            self.assertEqual(len(taken), 1, photo)
            l, k = taken[0]
            self.assertEqual(Path(photo).name, f"{LETTERS[l]}_012_{k + 1:05d}.JPG")
            for got, want in zip(gps[photo], shot_position(l, k)):
                self.assertIsNotNone(got, photo)
                self.assertAlmostEqual(got, want, places=6, msg=photo)
            seen.add((l, k))
        self.assertEqual(len(seen), 5 * SHOTS - 1)
        self.assertNotIn(self.SPOILED, seen)
        self.assertEqual(session.close(), 0)


if __name__ == "__main__":
    INVOKE, FIXTURE, VITE_NODE = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
