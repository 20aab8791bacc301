#!/usr/bin/python3
"""Kills a tagged flight import (kill -9) at random moments, then continues it as the page does, and
counts what a surveyor would lose: photos or raw photos that never arrived and are not listed as not
copied, photos with another photo's position, and flights told finished (stored finished, listed, or
closed with the finished progress) while photos were missing. A third of the kills fall in the last
second of the import; with large raw photos (RAW_MB), another third fall while a raw photo is being
copied (once its temporary is in the DNG folder, after a random pause of up to 0.2 s).

    kill_import.py BUILD_DIR [KILLS] [PHOTOS_PER_LENS] [SEED] [RAW_MB]

Every kill gets a fresh data folder and flight folder; the program is started again on the same
data, the main layout's get_local_flight called, and the flight continued with the records the
page's Continue sends (or imported anew when the kill came before the flight was stored); then every
photo is checked against the camera (the same image data, its own row's latitude and longitude),
every raw photo (the same bytes in the DNG folder, or named in the flight's not-copied list), and the
flight folder for temporaries a kill left. Exits non-zero when anything was lost, left half written
or told finished early.
"""
import hashlib
import json
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from import_run import camera_plan, target_of

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "integration" / "flight_import"))
from page_continue import page_continue  # noqa: E402
from page_road import PAGE_NOW  # noqa: E402
from session import Session  # noqa: E402

VITE_NODE = ROOT / "web" / "node_modules" / ".bin" / "vite-node"
LIST_NAME = "未拷贝照片.txt"
TEMPORARY = (".norva-tmp", ".norva-part")
IN_RAW_COPY, LAST_SECOND, ANYWHERE = "in a raw photo's copy", "in the last second", "anywhere"


def scan_data(path):
    data = Path(path).read_bytes()
    return data[data.index(b"\xff\xda"):]


def copy_state_in(value, flight_id):
    """The copyState of the record of `flight_id` inside a stored JSON value; None when absent."""
    if isinstance(value, dict):
        if value.get("id") == flight_id and "copyState" in value:
            return value["copyState"]
        value = list(value.values())
    if isinstance(value, list):
        for item in value:
            found = copy_state_in(item, flight_id)
            if found is not None:
                return found
    return None


def stored_state(data, flight):
    """The stored flight's copyState, or None when it is not stored."""
    for path in (data / "userData" / "flights").glob("*.json"):
        try:
            found = copy_state_in(json.loads(path.read_text()), flight["id"])
        except (ValueError, OSError):
            continue
        if found is not None:
            return found
    return None


def photos_right(plan):
    """(photos present with their own data and position, photos in all)."""
    rows = plan["rows"]
    targets = [target_of(r) for r in rows]
    present = [t for t in targets if t.exists()]
    tags = {}
    if present:
        out = subprocess.run(["exiftool", "-j", "-n", "-GPSLatitude", "-GPSLongitude"] + [str(t) for t in present],
                             capture_output=True).stdout
        tags = {t["SourceFile"]: t for t in json.loads(out or b"[]")}
    right = 0
    for row, target in zip(rows, targets):
        tag = tags.get(str(target))
        if (tag and scan_data(target) == scan_data(row["path"]) and abs(tag.get("GPSLatitude", 1e9) - row["lat"]) < 1e-6
                and abs(tag.get("GPSLongitude", 1e9) - row["lon"]) < 1e-6):
            right += 1
    return right, len(rows)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def raw_photos_kept(plan):
    """(raw photos whole in the DNG folder, raw photos named in the not-copied list, raw photos in
    all, names in the DNG folder that are no raw photo of the camera)."""
    folder = Path(plan["flight"]["path"])
    listing = folder / LIST_NAME
    listed = listing.read_text() if listing.exists() else ""
    whole = named = 0
    for raw, expected in plan["raw"].items():
        copy = folder / "DNG" / Path(raw).name
        if copy.exists() and digest(copy) == expected:
            whole += 1
        elif raw + "\t" in listed:
            named += 1
    camera = {Path(raw).name for raw in plan["raw"]}
    dng = folder / "DNG"
    strangers = sorted(p.name for p in dng.iterdir() if p.name not in camera) if dng.is_dir() else []
    return whole, named, len(plan["raw"]), strangers


def raw_copy_cut(plan):
    """True when a raw photo's copy was under way: its temporary is in the DNG folder."""
    dng = Path(plan["flight"]["path"]) / "DNG"
    return dng.is_dir() and any(p.name.endswith(TEMPORARY) for p in dng.iterdir())


def told_finished(session):
    """True when the run told the flight finished: listed it, or closed with the finished state."""
    for item in list(session.lines):
        if item.get("event") == "addLocalFlightByJson":
            return True
        if item.get("event") == "progress" and item["payload"].get("progress_state") == 2:
            return True
    return False


def start(build, work, env):
    session = Session(str(Path(build) / "bin" / "norva-invoke"), work / "data", work / "vol", work / "configs.json", env)
    session.wait_event("handleGPSInfo")
    return session


def wait_end(session, number):
    """Waits for the continued copy's end: 'listed', 'interrupted' or the refusal."""
    def outcome():
        for item in list(session.lines):
            if item.get("reply") == number and not item["ok"]:
                return "refused: " + str(item["value"])
            if item.get("event") == "addLocalFlightByJson":
                return "listed"
            if item.get("event") == "getInterrupt":
                return "interrupted"
        return None
    return session._wait(outcome, 300)


def kill_during_raw_copy(session, plan, pause):
    """Kills the program `pause` seconds after a raw photo's temporary shows in the DNG folder (polled
    every millisecond); gives up when the program ends or after 300 s."""
    def watch():
        end = time.monotonic() + 300
        while time.monotonic() < end and session.process.poll() is None:
            if raw_copy_cut(plan):
                time.sleep(pause)
                session.process.kill()
                return
            time.sleep(0.001)
    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    return watcher


def begin(build, work, plan, env, kill_at=None, raw_pause=None):
    """A fresh data and flight folder, the program started and the page's three calls of a copy,
    each after the answer to the one before, as the page makes them; killed `kill_at` seconds after
    the first call when given, or `raw_pause` seconds into a raw photo's copy. The session and the
    instant the first call went."""
    shutil.rmtree(work / "data", ignore_errors=True)
    shutil.rmtree(work / "local", ignore_errors=True)
    flight = plan["flight"]
    session = start(build, work, env)
    began = time.monotonic()
    if kill_at is not None:
        session.timer = threading.Timer(kill_at, session.process.kill)
        session.timer.start()
    if raw_pause is not None:
        session.timer = kill_during_raw_copy(session, plan, raw_pause)
    try:
        session.call("add_copying_photos", {"record": plan["rows"]})
        session.call("save_flight", {"flights": [flight]})
        session.send("handle_flight_by_file", {"newFlights": [flight]})
    except (BrokenPipeError, OSError, AssertionError):
        pass  # killed meanwhile
    return session, began


def whole_import(build, work, plan, env):
    """Seconds from the first call to the listing of the copied flight, as the kill runs begin."""
    session, began = begin(build, work, plan, env)
    try:
        listed = session.wait_event("addLocalFlightByJson", limit=300)[0]
        return listed["at"] - began
    finally:
        session.close()


def one_kill(build, work, plan, env, moment=None, raw_pause=None):
    """Imports, kills at `moment` seconds after the first call (or `raw_pause` seconds into a raw
    photo's copy), continues as the page does. A dict of what happened."""
    flight = plan["flight"]
    session, began = begin(build, work, plan, env, kill_at=moment, raw_pause=raw_pause)
    session.process.wait()
    if moment is not None:
        session.timer.cancel()
    killed_at = time.monotonic() - began
    session.reader.join(5)
    right, total = photos_right(plan)
    state = stored_state(work / "data", flight)
    early = (told_finished(session) or state == 2) and right < total
    result = {"moment": None if moment is None else round(moment, 3), "killed_at": round(killed_at, 3),
              "in_raw_copy": raw_copy_cut(plan), "stored": state, "photos_before": right,
              "told_finished_early": early}

    again = start(build, work, env)
    try:
        ok, listed = again.call("get_local_flight", {})
        offered = [f["id"] for f in again.call("get_interrupt_flight", {})[1]]
        result["offered"] = flight["id"] in offered
        if state == 2:
            result["end"] = "finished before the kill"
        else:
            records = [flight]
            if state is None:
                # Not stored: the page never showed it as copying; the user copies it again.
                again.call("add_copying_photos", {"record": plan["rows"]})
                again.call("save_flight", {"flights": [flight]})
            else:
                # The Continue button's records, from the local flights and the camera's listing.
                records = page_continue(again, VITE_NODE, listed if ok else [], PAGE_NOW, "SN-42", 3)
            if records:
                number = again.send("handle_flight_by_file", {"newFlights": records})
                result["end"] = wait_end(again, number)
            else:
                result["end"] = "not offered for a continue"
        right, total = photos_right(plan)
        result["photos_after"] = right
        result["total"] = total
        whole, named, raw_total, strangers = raw_photos_kept(plan)
        result["raw_whole"], result["raw_listed"], result["raw_total"] = whole, named, raw_total
        result["dng_strangers"] = strangers
        result["temporaries_left"] = sorted(str(p) for p in Path(flight["path"]).rglob("*") if p.name.endswith(TEMPORARY))
        finished = told_finished(again)
        result["told_finished_early"] = result["told_finished_early"] or (finished and (right < total or whole < raw_total))
    finally:
        again.close()
    return result


def main():
    build = sys.argv[1]
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    photos = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    chance = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 36)
    raw_mb = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    work = Path(tempfile.mkdtemp(prefix="norva_kill_import_"))
    env = {"EXIFTOOL_HOME": str(work)}
    try:
        options = ["--write-pos"] + (["--raw-bytes", str(raw_mb << 20)] if raw_mb else [])
        plan = camera_plan(build, work, photos, *options)
        plan["raw"] = {raw: digest(raw) for raw in plan["flight"].get("rawPhotos", [])}
        # How long a whole import takes, begun as the kill runs begin (the longest of three): the
        # window the kills fall in.
        whole = max(whole_import(build, work, plan, env) for _ in range(3))
        print(f"# {len(plan['rows'])} photos, {len(plan['raw'])} raw photos of {raw_mb or '<1'} MB; "
              f"a whole tagged import takes {whole:.2f} s", flush=True)
        results = []
        for n in range(kills):
            kind = IN_RAW_COPY if raw_mb and n % 3 == 1 else LAST_SECOND if n % 3 == 2 else ANYWHERE
            if kind == IN_RAW_COPY:
                result = one_kill(build, work, plan, env, raw_pause=chance.uniform(0.0, 0.2))
            else:
                moment = chance.uniform(max(0.0, whole - 1.0), whole) if n % 3 == 2 else chance.uniform(0.0, whole)
                result = one_kill(build, work, plan, env, moment=moment)
            result["aimed"] = kind
            results.append(result)
            print(json.dumps(result, ensure_ascii=False), flush=True)
        complete = sum(1 for r in results if r["photos_after"] == r["total"])
        raw_kept = sum(1 for r in results if r["raw_whole"] + r["raw_listed"] == r["raw_total"] and not r["dng_strangers"])
        early = sum(1 for r in results if r["told_finished_early"])
        littered = sum(1 for r in results if r["temporaries_left"])
        before = sum(1 for r in results if r["end"] == "finished before the kill")
        not_stored = sum(1 for r in results if r["stored"] is None)
        print(f"kills: {len(results)} ({sum(r['aimed'] == LAST_SECOND for r in results)} aimed at the last second, "
              f"{sum(r['aimed'] == IN_RAW_COPY for r in results)} at a raw photo's copy; "
              f"{sum(r['in_raw_copy'] for r in results)} landed during a raw photo's copy); "
              f"finished before the kill: {before}; flight not yet stored: {not_stored}; "
              f"continued to the end: {sum(1 for r in results if r['end'] == 'listed')}; "
              f"every photo with its own position: {complete}/{len(results)} runs, "
              f"{sum(r['photos_after'] for r in results)}/{sum(r['total'] for r in results)} photos; "
              f"every raw photo whole or listed: {raw_kept}/{len(results)} runs "
              f"({sum(r['raw_whole'] for r in results)} whole, {sum(r['raw_listed'] for r in results)} listed, "
              f"of {sum(r['raw_total'] for r in results)}); temporaries left after the end: {littered} runs; "
              f"told finished early: {early}")
        return 0 if complete == len(results) and raw_kept == len(results) and early == 0 and littered == 0 else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
