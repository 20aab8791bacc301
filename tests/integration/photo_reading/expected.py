"""What the photo reading must announce for a fixture layout, computed from the layout's own
description (the rules of the reading written a second time, here in Python)."""
import os

KEYS = ["id", "camera", "group", "lat", "lon", "abs_alt", "rlt_alt", "x_pitch", "x_roll", "x_yaw", "yaw", "pitch",
        "roll", "p_lat", "p_lon", "p_abs_alt", "p_rlt_alt", "p_pitch", "p_roll", "p_roll_cc", "p_yaw", "std_lat",
        "std_lon", "std_hgt", "q", "date", "time", "cam_model", "aircraft_type", "debug", "file_name", "path",
        "directory", "photogroup_name", "includes", "filter", "temperature"]
LETTERS = "QYXHZ"
LENS_OF_DISK = {"Front": 1, "Right": 2, "Down": 3, "Back": 4, "Left": 5}


def csv_row(i, camera, group):
    """A POS row of the fixture as the reading writes it before pairing."""
    row = dict.fromkeys(KEYS)
    row.update(id=str(i), camera=camera, group=group, lat=22.5, lon=113.9, abs_alt=80.5, rlt_alt=60.25, yaw="90.0",
               pitch="1.5", roll="-0.5", q=50, date="2024-05-01", time="10:00:00",
               path=f"C:\\stale\\{i}.JPG", debug="d")
    return row


def tree_files(folder):
    """Every regular file below `folder`, depth first in byte order of names."""
    out = []
    for name in sorted(os.listdir(folder), key=os.fsencode):
        path = os.path.join(folder, name)
        if os.path.islink(path):
            continue
        if os.path.isdir(path):
            out.extend(tree_files(path))
        elif os.path.isfile(path):
            out.append(path)
    return out


def photo_lists(folder):
    files = tree_files(folder) if os.path.isdir(folder) else []
    names = [os.path.basename(f) for f in files]
    jpg = [f for f, n in zip(files, names) if ".JPG" in n]
    dng = [f for f, n in zip(files, names) if ".JPG" not in n and ".DNG" in n]
    return jpg, dng


def folder_number_key(name):
    digits = ""
    for ch in name:
        if ch.isdigit():
            digits += ch
        elif digits:
            break
    return digits


def folder_mode(volumes, layout):
    """{pos path: payload} for a folder-mode camera."""
    numbers = sorted((int(n[:-4]) for n in layout["pos"] if n[:-4].isdigit()), reverse=True)
    pos_paths = [os.path.join(volumes, "GPS", f"{n}.txt") for n in numbers]
    counts = [0] * 5
    groups = {}
    for path in pos_paths:
        rows = layout["pos"][os.path.basename(path)]
        g = [0] * 5
        for lens in range(1, 6):
            if any(c == lens for _, c, _ in rows):
                counts[lens - 1] += 1
                g[lens - 1] = counts[lens - 1]
        groups[path] = g
    disks = [("GPS", 0)] + sorted(((d, LENS_OF_DISK[d]) for d in layout["lenses"]), key=lambda d: d[1])
    payloads = {}
    for path in pos_paths:
        g = groups[path]
        flight_paths = []
        for disk, camera in disks:
            if camera == 0:
                flight_paths.append({"camera": 0, "disk": path, "len": 0, "size": os.path.getsize(path), "path": path})
                continue
            dcim = os.path.join(volumes, disk, "DCIM")
            folders = sorted(layout["lenses"][disk], key=lambda n: os.fsencode(folder_number_key(n)), reverse=True)
            k = g[camera - 1]
            if k == 0 or k > len(folders):
                continue
            folder = os.path.join(dcim, folders[k - 1])
            files = tree_files(folder)
            flight_paths.append({"camera": camera, "disk": dcim, "len": sum(".JPG" in os.path.basename(f) for f in files),
                                 "size": sum(os.path.getsize(f) for f in files), "path": folder})
        rows_out, raw = [], []
        all_rows = layout["pos"][os.path.basename(path)]
        for lens in range(1, 6):
            rows = [csv_row(*r) for r in all_rows if r[1] == lens][::-1]
            place = next((p for p in flight_paths if p["camera"] == lens), None)
            if place is None:
                continue
            jpg, dng = photo_lists(place["path"])
            jpg = jpg[::-1]
            raw.extend(dng)
            for i, row in enumerate(rows):
                row["filter"] = False
                if i < len(jpg):
                    row.update(photogroup_name=LETTERS[lens - 1], directory=os.path.dirname(jpg[i]),
                               file_name=os.path.basename(jpg[i]), path=jpg[i], includes=True)
                else:
                    row.update(includes=False, path=None)
            rows_out.extend(rows)
        payloads[path] = [flight_paths, rows_out, raw]
    return payloads


def sequence_mode(volumes, layout):
    """{pos path: payload} for a sequence-mode camera."""
    numbers = sorted((int(n[:-4]) for n in layout["pos"] if n[:-4].isdigit()), reverse=True)
    pos_paths = [os.path.join(volumes, "GPS", f"{n}.txt") for n in numbers]
    disks = [("GPS", 0)] + sorted(((d, LENS_OF_DISK[d]) for d in layout["lenses"]), key=lambda d: d[1])
    sequences = {}
    for disk, camera in disks[1:]:
        folders = layout["lenses"][disk]
        if folders is None:
            sequences[camera] = None
            continue
        order = sorted(folders, key=lambda n: os.fsencode(folder_number_key(n)), reverse=True)
        sequence = []
        for folder in order:
            paths = [os.path.join(volumes, disk, "DCIM", folder, name) for name in folders[folder]
                     if os.path.splitext(name)[1][1:].lower() in ("jpg", "png", "jpeg", "raw")]
            sequence.extend(sorted(paths, key=os.fsencode, reverse=True))
        sequences[camera] = sequence
    offsets, totals = [0] * 5, [0] * 5
    payloads = {}
    for path in pos_paths:
        rows = [csv_row(*r) for r in layout["pos"][os.path.basename(path)]][::-1]
        flight_paths, flight_rows = [], []
        for disk, camera in disks:
            if camera == 0:
                flight_paths.append({"camera": 0, "disk": path, "len": 0, "size": os.path.getsize(path), "path": path})
                continue
            sequence = sequences[camera]
            lens_rows = [dict(r) for r in rows if r["camera"] == camera]
            off = offsets[camera - 1]
            for k, row in enumerate(lens_rows):
                if sequence is not None and off + k < len(sequence):
                    photo = sequence[off + k]
                    row.update(photogroup_name=LETTERS[camera - 1], directory=os.path.dirname(photo),
                               file_name=os.path.basename(photo), path=photo, includes=True, filter=False)
                else:
                    row.update(photogroup_name=LETTERS[camera - 1], directory="none", file_name="none", path="none",
                               includes=False, filter=True)
            n = len(lens_rows)
            totals[camera - 1] += n
            size = sum(os.path.getsize(r["path"]) for r in lens_rows if r["includes"])
            flight_rows.extend(lens_rows)
            dcim = os.path.join(volumes, disk) + "/DCIM"
            if sequence is None:
                entry = (0, 0)
            elif totals[camera - 1] <= len(sequence):
                entry = (n, size)
                offsets[camera - 1] += n
            elif off < len(sequence):
                entry = (len(sequence) - off, size)
                offsets[camera - 1] = len(sequence)
            else:
                entry = (0, 0)
            flight_paths.append({"camera": camera, "disk": dcim, "len": entry[0], "size": entry[1], "path": ""})
        payloads[path] = [flight_paths, flight_rows, []]
    return payloads


def single_disk(volumes, layout):
    """{flight folder: payload} for a single-disk camera."""
    disk = os.path.join(volumes, layout["disk"]) + "/"
    payloads = {}
    for flight in layout["flights"]:
        folder = os.path.join(disk, "DCIM", flight)
        flight_paths, rows, photos, raw = [], [], [], []
        direct_count = direct_size = 0
        for name in sorted(os.listdir(folder), key=os.fsencode):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                size = os.path.getsize(path)
                if ".txt" in name and "POS_" in name:
                    rows.extend(csv_row(*r) for r in layout["flights"][flight][name])
                    flight_paths.append({"camera": 0, "disk": disk, "len": 0, "size": size, "path": path})
                elif ".JPG" in name:
                    direct_count += 1
                    direct_size += size
                    photos.append(path)
                elif ".DNG" in name:
                    direct_size += size
                    raw.append(path)
            elif os.path.isdir(path):
                files = tree_files(path)
                for i, letter in enumerate(LETTERS):
                    if letter in name:
                        flight_paths.append({"camera": i + 1, "disk": disk,
                                             "len": sum(".JPG" in os.path.basename(f) for f in files),
                                             "size": sum(os.path.getsize(f) for f in files), "path": path})
                jpg, dng = photo_lists(path)
                photos.extend(jpg)
                raw.extend(dng)
        if direct_count or direct_size:
            flight_paths.append({"camera": 3, "disk": disk, "len": direct_count, "size": direct_size, "path": folder})
        for row in rows:
            letter = LETTERS[row["camera"] - 1]
            row["photogroup_name"] = letter
            found = next((p for p in photos if letter in os.path.basename(p) and row["group"] + "_" in os.path.basename(p)), None)
            row.update(includes=found is not None, path=found, file_name=os.path.basename(found) if found else "None")
        payloads[folder] = [flight_paths, rows, raw]
    return payloads
