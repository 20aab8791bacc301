#!/usr/bin/python3
"""The route planner's two heavy steps done the usual Python way, for bench/web/route to compare with:

  surface: survey lines 5 m apart over a 10 km² square (shapely cuts them), samples every 5 m along
           each line (pyproj's geodesic steps), heights from the same synthetic function, the points
           kept where the ground changes by more than 5 m, with their flying heights;
  writer:  the same Mapping route document of 10,000 waypoints as the front end writes (only the
           geoid heights differ in the last digits: pyproj interpolates the grid bilinearly), EGM96
           heights from pyproj's geoid grid, split at 300 waypoints, built with xml.etree and indented.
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
    kept = []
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
            xs, ys = np.append(xs, x1), np.append(ys, y1)
            h = ground(xs, ys)
            # the two ends, and inner samples more than 5 m off the previous sample
            keep = np.empty(h.size, dtype=bool)
            keep[0] = keep[-1] = True
            keep[1:-1] = np.abs(np.diff(h))[:-1] > 5
            kept.append(np.column_stack((xs[keep], ys[keep], h[keep] + 100)))
            k += 1
        lon += step_lon
    return np.concatenate(kept)


TO_GEOID = Transformer.from_crs("EPSG:4979", "EPSG:4326+5773", always_xy=True)


def num(v):
    """A number as the front end writes it: whole numbers without a decimal point."""
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def text(v):
    return v if isinstance(v, str) else num(v)


def members(parent, items):
    """(tag, value) pairs under `parent`; a list value is a nested element."""
    for tag, value in items:
        e = ET.SubElement(parent, tag)
        if isinstance(value, list):
            members(e, value)
        else:
            e.text = text(value)


def w(items):
    return [("wpml:" + k, v) for k, v in items]


HEADING = w([("waypointHeadingMode", "followWayline"), ("waypointHeadingAngle", 0),
             ("waypointPoiPoint", "0.000000,0.000000,0.000000"), ("waypointHeadingPathMode", "followBadArc"),
             ("waypointHeadingPoiIndex", 0)])


def document(points, heights):
    """The Mapping route document the front end writes for these waypoints (aircraft, author and icon
    as in web/bench/routeTimes.ts)."""
    kml = ET.Element("kml", {"xmlns": "http://www.opengis.net/kml/2.2", "xmlns:wpml": "http://www.dji.com/wpmz/1.0.4"})
    doc = ET.SubElement(kml, "Document")
    members(doc, w([("author", "a"), ("createTime", 0), ("missionConfig", w([
        ("flyToWaylineMode", "safely"), ("finishAction", "goHome"), ("exitOnRCLost", "executeLostAction"),
        ("executeRCLostAction", "goBack"), ("takeOffSecurityHeight", 20), ("globalTransitionalSpeed", 15),
        ("globalRTHHeight", 150), ("droneInfo", w([("droneEnumValue", 60), ("droneSubEnumValue", 0)])),
        ("payloadInfo", w([("payloadEnumValue", 65534), ("customPayloadName", "NORVAT587PRO"), ("focalLength", 40),
                           ("sensorH", 35.9), ("sensorW", 24), ("imageH", 8192), ("imageW", 5460),
                           ("minShootInterval", 2), ("payloadPositionIndex", 0)]))])),
        ("open", 1)]) + [("name", "template")])
    folder = ET.SubElement(doc, "Folder")
    members(folder, [("name", "Waypoints")] + w([
        ("templateType", "waypoint"), ("templateId", 0), ("autoFlightSpeed", 10),
        ("waylineCoordinateSysParam", w([("coordinateMode", "WGS84"), ("heightMode", "EGM96"), ("globalShootHeight", 150),
                                         ("positioningType", "GPS"), ("surfaceFollowModeEnable", 0),
                                         ("surfaceRelativeHeight", 150)])),
        ("globalWaypointTurnMode", "coordinateTurn"), ("globalUseStraightLine", 1), ("gimbalPitchMode", "usePointSetting"),
        ("globalHeight", 150), ("globalWaypointHeadingParam", HEADING)]))
    last = len(points) - 1
    for i, ((lon, lat, alt), h) in enumerate(zip(points, heights)):
        items = [("name", i), ("wpml:description", "Waypoint"), ("styleUrl", "#waypointStyle"), ("visibility", 1),
                 ("Point", [("altitudeMode", "relativeToGround"), ("coordinates", f"{num(lon)},{num(lat)},{num(alt)}")])]
        items += w([("index", i), ("caliFlightEnable", 0), ("useGlobalHeight", 0), ("ellipsoidHeight", alt),
                    ("height", alt - h), ("useGlobalSpeed", 1), ("isRisky", 0), ("useGlobalHeadingParam", 1),
                    ("useGlobalTurnParam", 1), ("useStraightLine", 0), ("gimbalPitchAngle", -90)])
        if i == 0:
            items += w([("actionGroup", w([
                ("actionGroupId", 0), ("actionGroupStartIndex", 0), ("actionGroupEndIndex", last),
                ("actionGroupMode", "sequence"),
                ("actionTrigger", w([("actionTriggerType", "multipleDistance"), ("actionTriggerParam", 12)])),
                ("action", w([("actionId", 0), ("actionActuatorFunc", "takePhoto"),
                              ("actionActuatorFuncParam", w([("payloadPositionIndex", 0), ("useGlobalPayloadLensIndex", 0)]))]))]))])
        members(ET.SubElement(folder, "Placemark"), items)
    members(folder, w([("payloadParam", w([
        ("payloadPositionIndex", 0), ("dewarpingEnable", 1), ("meteringMode", "average"),
        ("returnMode", "singleReturnStrongest"), ("samplingRate", 240000), ("scanningMode", "repetitive"),
        ("modelColoringEnable", 1)]))]))
    style = ET.SubElement(doc, "Style", {"id": "waypointStyle"})
    members(style, [("IconStyle", [("Icon", [("href", "h")])])])
    style = ET.SubElement(doc, "Style", {"id": "waylineGreenPoly"})
    members(style, [("LineStyle", [("color", "FF0AEE8B"), ("width", 3)])])
    members(ET.SubElement(doc, "Placemark"), [
        ("name", "Wayline"), ("wpml:description", "Wayline"), ("visibility", 1), ("styleUrl", "#waylineGreenPoly"),
        ("LineString", [("tessellate", 1), ("altitudeMode", "relativeToGround"),
                        ("coordinates", " ".join(f"{num(lon)},{num(lat)},{num(alt)}" for lon, lat, alt in points))])])
    ET.indent(kml, "  ")
    return '<?xml version="1.0" encoding="utf-8"?>\n' + ET.tostring(kml, encoding="unicode") + "\n"


def writer():
    points = [(110 + (i % 100) * 1e-4, 30 + (i // 100) * 1e-4, 150.0) for i in range(10000)]
    lons, lats, alts = zip(*points)
    _, _, on_geoid = TO_GEOID.transform(lons, lats, alts)
    undulation = [a - g for a, g in zip(alts, on_geoid)]
    texts = []
    for start in range(0, len(points), 300):
        begin = max(0, start - 1)
        texts.append(document(points[begin:start + 300], undulation[begin:start + 300]))
    return texts


def median(runs, step):
    step()  # one untimed run first on both sides, then the median of `runs`
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        step()
        times.append((time.perf_counter() - t) * 1000)
    return statistics.median(times)


if __name__ == "__main__":
    print(json.dumps({"surface": median(5, surface), "writer": median(7, writer)}))
