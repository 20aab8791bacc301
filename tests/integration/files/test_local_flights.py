#!/usr/bin/python3
"""The local flight list through norva-invoke: listing with repeats pruned and refresh, saving,
adding by id and deleting stored flights.

Arguments: norva-invoke.
"""
import json
import sys

import invoke
from invoke import InvokeCase


def flight(fid, label, path, **more):
    record = {"id": fid, "label": label, "size": 0, "path": str(path), "tabModuleType": 1, "cameraMode": 3,
              "createTime": 1700000000000, "dateTime": "2024-05-06 10:11:12", "photoNumber": 2, "copyState": 2}
    record.update(more)
    return record


class LocalFlightTest(InvokeCase):
    def store(self):
        return self.data / "userData" / "flights"

    def test_no_store_folder_fails(self):
        ok, value = self.call("get_local_flight", {})
        self.assertEqual((ok, value), (False, "No such file or directory (os error 2)"))

    def test_listing_prunes_refreshes_and_keeps_store_order(self):
        folder = self.scratch / "2024_flight"
        self.put("2024_flight/Q/Q_001_00001.JPG", b"j")
        self.put("2024_flight/Q/Q_001_00001.DNG", b"d")
        self.put("2024_flight/Q/q_lower.jpg", b"l")
        self.put("2024_flight/TOP.JPG", b"t")
        self.put("2024_flight/X/deep/X_001_00002.JPG", b"x")
        stale_puzzle = {"show": True, "previewPath": "old", "state": 4, "progress": 55.0, "mappingTask": True}
        flights = [
            flight("a", "L", folder, puzzle=stale_puzzle, photos=["stale"]),
            flight("gone", "G", self.scratch / "missing"),
            flight("repeat", "L", folder),
            flight("with space", "S", self.scratch / "missing too"),
            flight("other", "L", self.scratch),
        ]
        replies = self.invoke([("save_flight", {"flights": flights})])
        self.assertEqual(replies[0], (True, None))
        names = sorted(p.name for p in self.store().iterdir())
        self.assertEqual(names, ["a.json", "gone.json", "other.json", "repeat.json", "with space.json"])
        ok, listed = self.call("get_local_flight", {})
        self.assertTrue(ok, listed)
        by_id = {f["id"]: f for f in listed}
        # "repeat" or "a" survives, whichever the store lists first; the other one's file is gone.
        self.assertEqual(len([i for i in by_id if i in ("a", "repeat")]), 1)
        self.assertIn("other", by_id)
        # Flights whose folder is missing are left out of the list, but their records stay.
        self.assertNotIn("gone", by_id)
        self.assertNotIn("with space", by_id)
        self.assertEqual(sorted(p.name for p in self.store().iterdir()),
                         sorted([next(i for i in by_id if i in ("a", "repeat")) + ".json", "other.json", "gone.json",
                                 "with space.json"]))
        kept = by_id.get("a") or by_id.get("repeat")
        self.assertEqual(kept["photos"], [str(folder / "Q" / "Q_001_00001.JPG"),
                                          str(folder / "X" / "deep" / "X_001_00002.JPG")])
        self.assertEqual(kept["rawPhotos"], [str(folder / "Q" / "Q_001_00001.DNG")])
        self.assertEqual(kept["posRecord"], [])
        self.assertEqual({k: kept["puzzle"][k] for k in ("show", "state", "progress")},
                         {"show": False, "state": 0, "progress": 0.0})

    def test_a_flight_whose_folder_is_missing_comes_back_with_its_folder(self):
        # A flight kept on a disk that is not attached: its record outlives the absence.
        folder = self.scratch / "external" / "2024_flight"
        self.put("external/2024_flight/Q/Q_001_00001.JPG", b"j")
        self.invoke([("save_flight", {"flights": [flight("ext", "E", folder), flight("here", "H", self.scratch)]})])
        (self.scratch / "external").rename(self.scratch / "unmounted")
        ok, listed = self.call("get_local_flight", {})
        self.assertTrue(ok, listed)
        self.assertEqual([f["id"] for f in listed], ["here"])
        self.assertTrue((self.store() / "ext.json").exists())
        (self.scratch / "unmounted").rename(self.scratch / "external")
        ok, listed = self.call("get_local_flight", {})
        self.assertTrue(ok, listed)
        self.assertEqual(sorted(f["id"] for f in listed), ["ext", "here"])
        ext = next(f for f in listed if f["id"] == "ext")
        self.assertEqual(ext["photos"], [str(folder / "Q" / "Q_001_00001.JPG")])

    def test_add_and_delete_by_id(self):
        folder = self.scratch
        self.invoke([("save_flight", {"flights": [flight(i, i, folder) for i in ("a", "b", "c")]})])
        replies = self.invoke([
            ("add_flight_local", {"paths": ["a", "c"]}),
            ("add_flight_local", {"paths": ["a", "nope"]}),
            ("add_flight_local", {"paths": ["../a"]}),
            ("add_flight_local", {"paths": []}),
        ])
        self.assertTrue(replies[0][0])
        self.assertEqual([f["id"] for f in replies[0][1]], ["a", "c"])
        self.assertEqual(replies[1], (False, "asset not found: No such file or directory (os error 2)"))
        self.assertFalse(replies[2][0])
        self.assertTrue(replies[2][1].startswith("asset not found: "))
        self.assertEqual(replies[3], (True, []))

        (self.store() / "b.json").unlink()
        replies = self.invoke([("delete_local_flight", {"ids": ["a", "b", "c"]}),
                               ("delete_local_flight", {"ids": ["x\\y"]}),
                               ("delete_local_flight", {"ids": []})])
        self.assertEqual(replies[0], (False, "No such file or directory (os error 2)"))
        self.assertFalse((self.store() / "a.json").exists())
        self.assertTrue((self.store() / "c.json").exists())
        self.assertFalse(replies[1][0])
        self.assertEqual(replies[2], (True, None))

    def test_save_refuses_ids_that_are_no_file_name(self):
        ok, value = self.call("save_flight", {"flights": [flight("ok", "o", self.scratch),
                                                          flight("../evil", "e", self.scratch)]})
        self.assertFalse(ok)
        self.assertTrue((self.store() / "ok.json").exists())
        self.assertFalse((self.data / "userData" / "evil.json").exists())
        self.assertIn("添加架次json文件失败,报错信息", self.log())


if __name__ == "__main__":
    invoke.INVOKE = sys.argv[1]
    import unittest
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
