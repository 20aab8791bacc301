"""One flight import through norva-invoke for the import benchmarks: timed from the call of
handle_flight_by_file to the event that lists the copied flight, stopped at once (with the reason)
when the call is refused, the import is interrupted or the program ends."""
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "integration" / "flight_import"))
sys.path.insert(0, str(ROOT / "bench" / "lib"))
from page_road import PAGE_NOW, page_copy  # noqa: E402
from session import Session  # noqa: E402

LETTERS = {1: "Q", 2: "Y", 3: "X", 4: "H", 5: "Z"}


def target_of(row):
    """Where the import puts a row's photo."""
    return Path(row["directory"]) / f"{LETTERS[row['camera']]}_012_{row['group_name']}.JPG"


def camera_plan(build, work, photos, *options):
    """Makes the five-lens flight camera in work/vol (tests/fixtures/camera/make_camera.py, its
    options; the five photos of a shot share one POS Id, as the camera writes them) and the copy into
    work/local as the page builds it from the program's listing: {"flight": the record, "rows": the
    rows}."""
    subprocess.run(["/usr/bin/python3", str(ROOT / "tests/fixtures/camera/make_camera.py"), str(work / "vol"), "flight",
                    "--photos", str(photos), "--configs", str(work / "configs.json"), *options],
                   check=True)
    lister = Session(str(Path(build) / "bin" / "norva-invoke"), work / "listing", work / "vol", work / "configs.json")
    try:
        rows, records = page_copy(lister, ROOT / "web" / "node_modules" / ".bin" / "vite-node", work / "local", PAGE_NOW,
                                  {"sn": "SN-42", "model": "NORVAR836PRO"}, 3)
    finally:
        lister.close()
    return {"flight": records[0], "rows": rows}


def import_flight(build, work, plan, limit=900, env=None):
    """Imports the plan's flight into work/data; its seconds. Exits on any failure."""
    session = Session(str(Path(build) / "bin" / "norva-invoke"), work / "data", work / "vol", work / "configs.json", env)
    try:
        session.wait_event("handleGPSInfo")
        for cmd, args in (("add_copying_photos", {"record": plan["rows"]}), ("save_flight", {"flights": [plan["flight"]]})):
            if session.call(cmd, args) != (True, None):
                sys.exit(f"{cmd} was refused")
        start = time.monotonic()
        number = session.send("handle_flight_by_file", {"newFlights": [plan["flight"]]})

        def outcome():
            reply = next((i for i in session.lines if i.get("reply") == number), None)
            if reply is not None and not reply["ok"]:
                return f"handle_flight_by_file was refused: {reply['value']}"
            for item in session.lines:
                if item.get("event") == "addLocalFlightByJson":
                    return item
                if item.get("event") == "getInterrupt":
                    return "the import was interrupted"
            return None

        try:
            found = session._wait(outcome, limit)
        except AssertionError as error:
            sys.exit(f"the import did not finish: {error}")
        if isinstance(found, str):
            sys.exit(found)
        return found["at"] - start
    finally:
        session.close()
