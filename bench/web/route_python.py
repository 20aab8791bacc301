#!/usr/bin/python3
"""The route planner's two heavy steps done the usual Python way, for bench/web/route to compare with:

  surface: survey lines 5 m apart over a 10 km² square (shapely cuts them), samples every 5 m along
           each line (pyproj's geodesic steps), heights from the same synthetic function, points kept
           where the ground changes by more than 5 m;
  writer:  the route document of 10,000 waypoints with EGM96 heights (pyproj's geoid grid), split
           at 300 waypoints, built with xml.etree and indented.
Prints the median times in ms as one JSON line."""
import json
import math
import statistics
import time
import xml.etree.ElementTree as ET

import numpy as np
from pyproj import Geod, Transformer
from shapely.geometry import LineString, Polygon

R = 6371393.0
GEOD = Geod(a=R, b=R)
CENTRE = (110.0, 30.0)


def ground(lon, lat):
    return 100 + 80 * np.sin(lon * 500) * np.cos(lat * 700)


def surface():
    half = math.sqrt(10e6) / 2
    lons, lats, _ = GEOD.fwd([CENTRE[0]] * 4, [CENTRE[1]] * 4, [225, 135, 45, 315], [half * math.sqrt(2)] * 4)
    area = Polygon(zip(lons, lats))
    west, south, east, north = area.bounds
    step_lon = math.degrees(5 / (R * math.cos(math.radians(CENTRE[1]))))
    kept = 0
    lon = west + step_lon
    k = 0
    while lon < east:
        cut = area.intersection(LineString([(lon, south - 1), (lon, north + 1)]))
        if not cut.is_empty:
            (x0, y0), (x1, y1) = cut.coords[0], cut.coords[-1]
            if k % 2:
                x0, y0, x1, y1 = x1, y1, x0, y0
            azimuth, _, length = GEOD.inv(x0, y0, x1, y1)
            d = np.arange(0, length, 5.0)
            xs, ys, _ = GEOD.fwd(np.full(d.size, x0), np.full(d.size, y0), np.full(d.size, azimuth), d)
            h = ground(np.append(xs, x1), np.append(ys, y1))
            keep = np.abs(np.diff(h)) > 5
            kept += 2 + int(np.count_nonzero(keep[:-1]))
            k += 1
        lon += step_lon
    return kept


TO_GEOID = Transformer.from_crs("EPSG:4979", "EPSG:4326+5773", always_xy=True)


def sub(parent, tag, text=None):
    e = ET.SubElement(parent, tag)
    if text is not None:
        e.text = str(text)
    return e


def document(points, heights):
    kml = ET.Element("kml", {"xmlns": "http://www.opengis.net/kml/2.2", "xmlns:wpml": "http://www.dji.com/wpmz/1.0.4"})
    doc = sub(kml, "Document")
    sub(doc, "wpml:author", "a")
    sub(doc, "wpml:createTime", 0)
    mc = sub(doc, "wpml:missionConfig")
    for k, v in [("flyToWaylineMode", "safely"), ("finishAction", "goHome"), ("exitOnRCLost", "executeLostAction"),
                 ("executeRCLostAction", "goBack"), ("takeOffSecurityHeight", 20), ("globalTransitionalSpeed", 15),
                 ("globalRTHHeight", 150)]:
        sub(mc, "wpml:" + k, v)
    sub(doc, "wpml:open", 1)
    sub(doc, "name", "template")
    folder = sub(doc, "Folder")
    for k, v in [("templateType", "waypoint"), ("templateId", 0), ("autoFlightSpeed", 10)]:
        sub(folder, "wpml:" + k, v)
    for i, ((lon, lat, alt), h) in enumerate(zip(points, heights)):
        pm = sub(folder, "Placemark")
        sub(pm, "name", i)
        sub(pm, "wpml:description", "Waypoint")
        sub(pm, "styleUrl", "#waypointStyle")
        sub(pm, "visibility", 1)
        pt = sub(pm, "Point")
        sub(pt, "altitudeMode", "relativeToGround")
        sub(pt, "coordinates", f"{lon},{lat},{alt}")
        for k, v in [("index", i), ("caliFlightEnable", 0), ("useGlobalHeight", 0), ("ellipsoidHeight", alt),
                     ("height", alt - h), ("useGlobalSpeed", 1), ("isRisky", 0), ("useGlobalHeadingParam", 1),
                     ("useGlobalTurnParam", 1), ("useStraightLine", 0), ("gimbalPitchAngle", -90)]:
            sub(pm, "wpml:" + k, v)
        if i == 0:
            ag = sub(pm, "wpml:actionGroup")
            for k, v in [("actionGroupId", 0), ("actionGroupStartIndex", 0), ("actionGroupEndIndex", len(points) - 1),
                         ("actionGroupMode", "sequence")]:
                sub(ag, "wpml:" + k, v)
    line = sub(doc, "Placemark")
    sub(line, "name", "Wayline")
    ls = sub(line, "LineString")
    sub(ls, "coordinates", " ".join(f"{lon},{lat},{alt}" for lon, lat, alt in points))
    ET.indent(kml, "  ")
    return '<?xml version="1.0" encoding="utf-8"?>\n' + ET.tostring(kml, encoding="unicode")


def writer():
    points = [(110 + (i % 100) * 1e-4, 30 + (i // 100) * 1e-4, 150.0) for i in range(10000)]
    lons, lats, alts = zip(*points)
    _, _, on_geoid = TO_GEOID.transform(lons, lats, alts)
    undulation = [a - g for a, g in zip(alts, on_geoid)]
    texts = []
    for start in range(0, len(points), 300):
        begin = max(0, start - 1)
        texts.append(document(points[begin:start + 300], undulation[begin:start + 300]))
    return len(texts)


def median(runs, step):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        step()
        times.append((time.perf_counter() - t) * 1000)
    return statistics.median(times)


if __name__ == "__main__":
    print(json.dumps({"surface": median(3, surface), "writer": median(5, writer)}))
