"""The copy of a camera flight as the page builds it: the program's listing of the camera (the
"readFlightFiles" event of a running norva-invoke), turned by the page's own code
(page_copy_rows.ts) into the rows and records that the copy's calls take."""
import json
import subprocess
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
PAGE_NOW = 1714529471000  # the page's clock, in ms: it goes into the flight's id


def page_copy(session, vite_node, target, now, camera, mode, area=False):
    """The rows and records of a copy of the first flight the session lists into `target`.
    camera: {"sn", "model"} as the page knows the camera; mode: its lens mode (3 five lenses);
    area: the KML area filter on, the flight's rows asked of the position calculator first."""
    payload = session.wait_event("readFlightFiles")[0]["payload"]
    mounts = [e["payload"]["drive"] for e in session.events("handleDrives")]
    with tempfile.TemporaryDirectory(prefix="norva_page_copy_") as scratch:
        answer = Path(scratch) / "copy.json"
        request = {"payload": payload, "mounts": mounts, "target": str(target), "now": now, "camera": camera,
                   "drone": "M300", "mode": mode, "out": str(answer)}
        if area:
            # The page asks by the flight's path: its disk entry of camera 0, the POS file.
            pos = next(d["path"] for d in payload[0] if d["camera"] == 0)
            ok, rows = session.call("get_photos_by_correct", {"path": pos, "drone": "M300"}, 120)
            if not ok:
                raise AssertionError("the position calculator did not answer: %s" % rows)
            request["answer"] = rows
        built = subprocess.run([str(vite_node), str(HERE / "page_copy_rows.ts")], input=json.dumps(request).encode(),
                               capture_output=True, cwd=HERE.parent.parent.parent / "web")
        if built.returncode != 0:
            raise AssertionError("the page could not build the copy: " + built.stderr.decode(errors="replace"))
        out = json.loads(answer.read_text())
    return out["rows"], out["records"]


def main():
    """page_road.py INVOKE VITE_NODE VOLUMES CONFIGS TARGET SN MODEL MODE: lists the camera under
    VOLUMES with a session of the program on a scratch data folder and prints {"flight", "rows"},
    the copy's record and rows into TARGET, as JSON."""
    import sys

    from session import Session

    invoke, vite_node, volumes, configs, target, sn, model, mode = sys.argv[1:9]
    with tempfile.TemporaryDirectory(prefix="norva_page_road_") as scratch:
        lister = Session(invoke, Path(scratch), Path(volumes), Path(configs))
        try:
            rows, records = page_copy(lister, vite_node, target, PAGE_NOW, {"sn": sn, "model": model}, int(mode))
        finally:
            code = lister.close()
    if code != 0 or len(records) != 1:
        sys.exit(f"the listing ended with {code} and {len(records)} flights")
    print(json.dumps({"flight": records[0], "rows": rows}, ensure_ascii=False))


if __name__ == "__main__":
    main()
