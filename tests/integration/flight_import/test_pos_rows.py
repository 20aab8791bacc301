#!/usr/bin/python3
"""POS rows as the camera may write them, imported as the page drives an import (rows and records
built by the page's own code from the program's listing of a fixture camera, real SQLite and
ExifTool): a row whose lens cell does not read never makes a photo carry another shot's position,
and a quoted cell that holds a line break is a cell like any other.

Arguments: norva-invoke, the fixture script, the page's TypeScript runner (vite-node).
"""
import json
import subprocess
import sys
import unittest
from pathlib import Path

import test_flight_import as base
from test_flight_import import LETTERS, ImportCase, leftovers, scan_data

LIST_NAME = "未拷贝照片.txt"
LENS_DISKS = ["1前视", "Right", "下视", "Back", "Left"]
SHOTS = 4


def line_at(lens, shot):
    """The index of a shot's line in the fixture's POS file: the header, then lens 1's shots, …"""
    return 1 + SHOTS * (lens - 1) + shot


def own_position(lens, shot):
    return 30.0 + shot * 0.001 + lens * 0.0001, 120.0 + shot * 0.002


class PosRowsCase(ImportCase):
    def camera_photo(self, lens, shot):
        return self.volumes / LENS_DISKS[lens - 1] / "DCIM" / "100NORVA" / f"IMG_{shot:04d}.JPG"

    def shot_of(self, photo):
        """The lens and shot a copied photo was taken as: the fixture writes them into each photo."""
        content = Path(photo).read_bytes()
        return next((lens, shot) for lens in range(1, 6) for shot in range(SHOTS)
                    if f"lens {lens} photo {shot}".encode() in content)

    def check_copied_with_own_positions(self, folder, expected):
        """Every photo in the flight folder is the camera's photo of its own shot, named and tagged
        with that shot's position; they are exactly the `expected` shots."""
        copied = sorted(str(p) for p in folder.glob("[QYXHZ]/*.JPG"))
        tags = json.loads(subprocess.run(["exiftool", "-j", "-n", "-GPSLatitude", "-GPSLongitude"] + copied,
                                         check=True, capture_output=True).stdout) if copied else []
        gps = {t["SourceFile"]: (t.get("GPSLatitude"), t.get("GPSLongitude")) for t in tags}
        seen = set()
        for photo in copied:
            lens, shot = self.shot_of(photo)
            self.assertEqual(Path(photo).name, f"{LETTERS[lens]}_012_{shot + 1:05d}.JPG")
            self.assertEqual(scan_data(photo), scan_data(self.camera_photo(lens, shot)), photo)
            for got, want in zip(gps[photo], own_position(lens, shot)):
                self.assertAlmostEqual(got, want, places=6, msg=photo)
            seen.add((lens, shot))
        self.assertEqual(len(seen), len(copied))
        self.assertEqual(seen, expected)


def cannot_tell(*shots):
    """Photos listed because the row of their lens cannot be told (no reason of their own line)."""
    return {shot: None for shot in shots}


def whole_lens(lens):
    return [(lens, shot) for shot in range(SHOTS)]


class LensCellTest(PosRowsCase):
    """A row whose Camera cell does not read is placed in its lens by its group (the one lens of
    that shot without a row) or, where a lens folder belongs to the flight, by the photo counts (the
    one lens with a photo more than rows); where neither tells, no photo of the lenses it may belong
    to is copied with a row that may be another shot's. Every camera photo is then either copied
    with its own shot's position or named in the list with the reason, and the flight never ends
    finished. Both pairings: a flight folder per POS file (rule 3) and one photo sequence per lens
    disk (rule 1), where no photo count belongs to one flight."""

    CANNOT_TELL = "无法确定该行属于哪个镜头"

    # name, {(lens, shot): change of the line's cells},
    # {rule: {(lens, shot) listed: the reason its own line gives, or None when its row cannot be told}}
    CASES = [
        ("a Camera cell \"two\"", {(2, 1): lambda cells: [cells[0], "two"] + cells[2:]},
         {3: {(2, 1): 'Camera的值"two"无法读取'}, 1: {(2, 1): 'Camera的值"two"无法读取'}}),
        ("an empty Camera cell", {(3, 2): lambda cells: [cells[0], ""] + cells[2:]},
         {3: {(3, 2): 'Camera的值""无法读取'}, 1: {(3, 2): 'Camera的值""无法读取'}}),
        # Lens 4 is the one with a photo more than rows: in a flight folder the row is placed there;
        # in a sequence, whose photos are not one flight's, lens 4's row of that photo is not known.
        ("neither Camera nor Group", {(4, 0): lambda cells: cells[:1]},
         {3: {(4, 0): "只有1个字段,缺少Camera"}, 1: cannot_tell((4, 0))}),
        # Which lens takes which row is not known: lens 2's rows all stand before the later one, and
        # only lens 4's last shot comes after it.
        ("two rows with neither Camera nor Group",
         {(2, 1): lambda cells: cells[:1], (4, 2): lambda cells: cells[:1]},
         {rule: cannot_tell(*whole_lens(2), (4, 0), (4, 1), (4, 2)) for rule in (3, 1)}),
    ]

    def test_no_photo_carries_another_shots_position(self):
        for rule in (3, 1):
            for name, spoiled, listed_by_rule in self.CASES:
                with self.subTest(name, rule=rule):
                    self.tearDown()
                    self.setUp()
                    self.import_spoiled(rule, spoiled, listed_by_rule[rule])

    def import_spoiled(self, rule, spoiled, listed):
        configs = self.root / "configs.json"

        def spoil(lines):
            for (lens, shot), change in spoiled.items():
                at = line_at(lens, shot)
                lines[at] = ",".join(change(lines[at].split(",")))
            # The camera's pairing rule, before the program reads the configuration.
            rows = json.loads(configs.read_text())
            configs.write_text(json.dumps([dict(row, rule=rule) for row in rows], ensure_ascii=False))
            return lines

        flight, rows = self.camera(photos=SHOTS, write_pos=True, pos_lines=spoil)
        folder = Path(flight["path"])
        listing = folder / LIST_NAME
        session = self.start()
        self.assertEqual(session.reply(self.begin_import(session, [flight], rows), 120), (True, None))
        interrupted = session.wait_event("getInterrupt")[0]["payload"]
        self.assertEqual([(f["id"], f["copyState"]) for f in interrupted], [(flight["id"], 1)])
        first_list = listing.read_text()
        entries = dict(line.split("\t") for line in first_list.splitlines()[1:])
        self.assertEqual(sorted(entries), sorted(str(self.camera_photo(*shot)) for shot in listed), first_list)
        for shot, own in listed.items():
            why = entries[str(self.camera_photo(*shot))]
            self.assertTrue(why.startswith("POS文件第"), why)
            if own is None:
                self.assertIn(self.CANNOT_TELL, why)
            else:
                self.assertEqual(why, f"POS文件第{line_at(*shot) + 1}行无法读取: {own}")
        self.assertEqual(session.events("copy_interrupted_with_failures")[0]["payload"][0]["notCopied"], len(listed))

        # Continued: the same photos fail the same way; the flight ends with its list.
        self.assertEqual(session.reply(session.send("handle_flight_by_file", {"newFlights": [flight]}), 120),
                         (True, None))
        ended = session.wait_event("copy_finished_with_failures")[0]["payload"]
        self.assertEqual([(f["id"], f["notCopied"]) for f in ended], [(flight["id"], len(listed))])
        self.wait_listed(session, flight)
        self.assertEqual(listing.read_text(), first_list)
        every_shot = {(lens, shot) for lens in range(1, 6) for shot in range(SHOTS)}
        self.check_copied_with_own_positions(folder, every_shot - set(listed))
        self.assertEqual(self.stored_rows(), [])
        self.assertEqual(session.close(), 0)


class QuotedLineBreakTest(PosRowsCase):
    """A Debug cell whose quote closes on the next line is one cell: its row reads, its photo is
    imported with its own position, and the flight ends finished."""

    def test_a_debug_cell_over_two_lines_imports_its_photo(self):
        at = line_at(3, 1)

        def add_debug(lines):
            lines[0] += ",Debug"
            lines[at] += ',"a, line one'
            lines.insert(at + 1, 'line two"')
            return lines

        flight, rows = self.camera(photos=SHOTS, write_pos=True, pos_lines=add_debug)
        self.assertEqual(len(rows), 5 * SHOTS)
        self.assertEqual([r.get("unreadable") for r in rows], [None] * len(rows))
        self.assertEqual([r["debug"] for r in rows if r["debug"]], ["a, line one\nline two"])
        session = self.start()
        self.assertEqual(session.reply(self.begin_import(session, [flight], rows), 120), (True, None))
        listed = self.wait_listed(session, flight)["payload"]
        self.assertEqual([f["copyState"] for f in listed if f["id"] == flight["id"]], [2])
        self.assertEqual(session.events("copy_finished_with_failures"), [])
        self.assertEqual(session.events("getInterrupt"), [])
        folder = Path(flight["path"])
        self.assertFalse((folder / LIST_NAME).exists())
        self.check_copied_with_own_positions(folder, {(lens, shot) for lens in range(1, 6) for shot in range(SHOTS)})
        self.assertEqual(self.stored_rows(), [])
        self.assertEqual(leftovers(self.root), [])
        self.assertEqual(session.close(), 0)


if __name__ == "__main__":
    base.INVOKE, base.FIXTURE, base.VITE_NODE = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
