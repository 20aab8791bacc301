#!/usr/bin/python3
"""A continued copy, driven as the page drives it: the first copy's rows and records built by the
page's own code from the program's listing of a fixture camera, the program started again as the
user starts it (get_local_flight as the main layout calls it), and the Continue button's records
built by the page's own code from those local flights and the camera's listing. Real SQLite and
ExifTool.

A continue copies what the camera holds, as the first copy did: a raw photo that a kill cut off
mid-copy, or that was missing on the card at the first try, arrives; nothing a killed copy left in
the flight folder passes for a photo; and however often the flights are listed, a continue copies
each flight once.

Arguments: norva-invoke, the fixture script, the page's TypeScript runner (vite-node).
"""
import hashlib
import os
import shutil
import sys
import time
import unittest
from pathlib import Path

import test_flight_import as base
from page_continue import page_continue
from page_road import PAGE_NOW
from test_flight_import import leftovers, scan_data
from test_import_failures import FlightImportCase

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "fixtures" / "camera"))
from make_camera import write_random  # noqa: E402

LIST_NAME = "未拷贝照片.txt"
CAMERA_SN = "SN-42"
RAW_BYTES = 128 << 20  # long enough to copy that a kill can land inside it


def digest(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def temporaries(folder):
    return sorted(p.name for p in Path(folder).glob("*") if p.name.endswith((".norva-tmp", ".norva-part")))


class ContinueCase(FlightImportCase):
    def camera_with_raw_photos(self, raw_bytes, **options):
        """The flight camera whose two raw photos (Back's) are `raw_bytes` each, made so before the
        page lists the camera."""
        def enlarge(lines):
            for raw in sorted((self.volumes / "Back").rglob("*.DNG")):
                write_random(str(raw), raw_bytes)
            return lines
        return self.camera(pos_lines=enlarge, **options)

    def listed_again(self, calls=1, slow=False):
        """The program started again and the main layout mounted `calls` times: the session and the
        last get_local_flight answer."""
        session = self.start(slow=slow)
        for _ in range(calls):
            ok, listed = session.call("get_local_flight", {})
            self.assertTrue(ok, listed)
        return session, listed

    def continue_as_the_page(self, session, listed, flight):
        """Continue on the Camera tab: the records the page sends for the interrupted flight, and
        the call's number."""
        records = page_continue(session, base.VITE_NODE, listed, PAGE_NOW, CAMERA_SN, 3)
        self.assertEqual([r["id"] for r in records], [flight["id"]])
        return records, session.send("handle_flight_by_file", {"newFlights": records})

    def wait_end(self, session, flight, number):
        """The continued copy's end: ("listed", its listed record) or ("interrupted", None)."""
        def ended():
            for item in list(session.lines):
                if item.get("reply") == number and not item["ok"]:
                    return ("refused", item["value"])
                if item.get("event") == "addLocalFlightByJson" and flight["id"] in [f["id"] for f in item["payload"]]:
                    return ("listed", next(f for f in item["payload"] if f["id"] == flight["id"]))
                if item.get("event") == "getInterrupt":
                    return ("interrupted", None)
            return None
        return session._wait(ended, 300)

    def check_raw_photos(self, flight):
        """Every raw photo of the camera is in the flight's DNG folder, whole, and nothing else is."""
        dng = Path(flight["path"]) / "DNG"
        self.assertEqual(sorted(p.name for p in dng.iterdir()), sorted(Path(r).name for r in flight["rawPhotos"]))
        for raw in flight["rawPhotos"]:
            self.assertEqual(digest(dng / Path(raw).name), digest(raw), raw)

    def check_finished(self, flight, rows, ended):
        self.assertEqual(ended[0], "listed", ended)
        self.assertEqual(ended[1]["copyState"], 2)
        self.check_raw_photos(flight)
        for row in rows:
            self.assertEqual(scan_data(self.target(flight, row)), scan_data(row["path"]))
        self.assertFalse((Path(flight["path"]) / LIST_NAME).exists())
        self.assertEqual(leftovers(self.root), [])
        self.assertEqual(self.stored_rows(), [])


class ContinuedRawPhotosTest(ContinueCase):
    def kill_during_raw_photo_copy(self, flight, rows, tries=5):
        """Imports until a kill lands while a raw photo is being copied (its temporary is in the
        DNG folder when the program is gone); fails after `tries` imports that it missed."""
        dng = Path(flight["path"]) / "DNG"
        for _ in range(tries):
            shutil.rmtree(self.data, ignore_errors=True)
            shutil.rmtree(flight["path"], ignore_errors=True)
            session = self.start()
            self.begin_import(session, [flight], rows)
            end = time.monotonic() + 120
            while time.monotonic() < end and session.process.poll() is None:
                if dng.is_dir() and temporaries(dng):
                    session.kill()
                    break
                time.sleep(0.001)
            if session.process.poll() is None:
                session.kill()
            if temporaries(dng):
                return
        self.fail(f"no kill of {tries} landed during the raw photo copy")

    def test_a_raw_photo_cut_off_by_a_kill_arrives_on_continue(self):
        flight, rows = self.camera_with_raw_photos(RAW_BYTES, photos=3)
        self.kill_during_raw_photo_copy(flight, rows)
        # What a kill in the camera information's copy, which runs beside it, leaves there.
        camera_info = Path(flight["path"]) / CAMERA_SN
        camera_info.mkdir(parents=True, exist_ok=True)
        (camera_info / "y.opt.4242-7.norva-tmp").write_bytes(b"<Optical")
        session, listed = self.listed_again(calls=1)
        # The killed copy's temporary is no raw photo (and no photo) of the local flight.
        [local] = [f for f in listed if f["id"] == flight["id"]]
        self.assertEqual(local["copyState"], 1)
        for path in local.get("rawPhotos", []) + local.get("photos", []):
            self.assertFalse(path.endswith((".norva-tmp", ".norva-part")), path)
        records, number = self.continue_as_the_page(session, listed, flight)
        self.assertEqual(records[0]["rawPhotos"], flight["rawPhotos"])
        ended = self.wait_end(session, flight, number)
        self.check_finished(flight, rows, ended)
        self.assertEqual(session.close(), 0)

    def test_a_raw_photo_missing_at_the_first_try_and_put_back_is_copied_on_continue(self):
        flight, rows = self.camera(photos=3)
        missing = Path(flight["rawPhotos"][1])
        aside = self.root / missing.name
        missing.rename(aside)
        session = self.start()
        self.assertEqual(session.reply(self.begin_import(session, [flight], rows), 120), (True, None))
        session.wait_event("getInterrupt")
        listing = (Path(flight["path"]) / LIST_NAME).read_text()
        self.assertIn(str(missing) + "\t", listing)
        self.assertEqual(session.close(), 0)

        aside.rename(missing)
        again, listed = self.listed_again(calls=1)
        _, number = self.continue_as_the_page(again, listed, flight)
        self.check_finished(flight, rows, self.wait_end(again, flight, number))
        self.assertEqual(again.close(), 0)


class OneEntryAFlightTest(ContinueCase):
    def test_flights_listed_three_times_are_continued_once(self):
        flight, rows = self.camera(photos=12, write_pos=True)
        session = self.start(slow=True)
        self.begin_import(session, [flight], rows)
        self.assertTrue(self.wait_until(lambda: any(Path(flight["path"]).rglob("*.JPG"))))
        session.kill()

        again, listed = self.listed_again(calls=3, slow=True)
        self.assertEqual([f["id"] for f in listed], [flight["id"]])
        self.assertEqual([f["id"] for f in again.call("get_interrupt_flight", {})[1]], [flight["id"]])
        _, number = self.continue_as_the_page(again, listed, flight)
        # The main layout mounted again while the copy runs: the copy goes on and ends the flight.
        self.assertTrue(again.call("get_local_flight", {})[0])
        self.assertFalse(any(i.get("reply") == number for i in list(again.lines)), "the copy ended too soon")
        ended = self.wait_end(again, flight, number)
        self.check_finished(flight, rows, ended)
        self.check_tagged_positions(flight, rows)
        closing = [e["payload"] for e in again.events("progress") if e["payload"]["progress_state"] == 2]
        self.assertEqual([(p["copied_photos"], p["total_photos"]) for p in closing], [(len(rows), len(rows))])
        self.assertEqual(again.events("copy_finished_with_failures"), [])
        self.assertEqual(again.events("copy_interrupted_with_failures"), [])
        self.assertEqual([f["id"] for f in again.call("get_interrupt_flight", {})[1]], [])
        self.assertEqual(again.close(), 0)


if __name__ == "__main__":
    base.INVOKE, base.FIXTURE, base.VITE_NODE = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
