"""A Continue on the Camera tab as the page makes it: the local flights that get_local_flight
answered and the camera flight of the program's listing (the last "readFlightFiles" event of a
running norva-invoke), turned by the page's own code (page_continue.ts) into the records of the
handle_flight_by_file call."""
import json
import subprocess
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent


def page_continue(session, vite_node, local, now, sn, mode):
    """The records the Continue button sends. local: get_local_flight's answer; now: the page's
    clock in ms; sn: the connected camera's serial; mode: its lens mode (3 five lenses)."""
    payload = session.wait_event("readFlightFiles")[-1]["payload"]
    mounts = [e["payload"]["drive"] for e in session.events("handleDrives")]
    with tempfile.TemporaryDirectory(prefix="norva_page_continue_") as scratch:
        answer = Path(scratch) / "continue.json"
        request = {"payload": payload, "mounts": mounts, "local": local, "sn": sn, "mode": mode, "now": now,
                   "out": str(answer)}
        built = subprocess.run([str(vite_node), str(HERE / "page_continue.ts")], input=json.dumps(request).encode(),
                               capture_output=True, cwd=HERE.parent.parent.parent / "web")
        if built.returncode != 0:
            raise AssertionError("the page could not build the continue: " + built.stderr.decode(errors="replace"))
        return json.loads(answer.read_text())["records"]
