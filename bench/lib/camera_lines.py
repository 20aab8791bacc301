"""Reading norva-invoke's output while a camera is read: every line is stamped the moment it
arrives, before anything parses it, and only the event name is looked at until the last flight."""
import re
import time

EVENT = re.compile(rb'"event"\s*:\s*"(\w+)"')


class Stamps:
    def __init__(self):
        self.first_drives = self.last_drives = self.last_listed = None
        self.listed = 0
        self.lines = []


def read_until_listed(proc, flights, timeout=600):
    """Reads until `flights` readFlightFiles came, then ends the program; the Stamps."""
    stamps = Stamps()
    deadline = time.monotonic() + timeout
    for raw in proc.stdout:
        now = time.monotonic()
        stamps.lines.append(raw)
        name = EVENT.search(raw[:200])
        if name and name.group(1) == b"handleDrives":
            stamps.first_drives = stamps.first_drives or now
            stamps.last_drives = now
        elif name and name.group(1) == b"readFlightFiles":
            stamps.last_listed = now
            stamps.listed += 1
            if stamps.listed >= flights:
                break
        if now > deadline:
            break
    proc.stdin.close()
    proc.stdout.close()
    proc.wait(60)
    return stamps
