// The route document of a stored task: its parameters, its camera and the per-waypoint details that
// ring and facade routes need, rebuilt from what the record keeps.

import { unpackArea } from './cartesian';
import { FacadeDirection, facadeHeadings } from './facade';
import { MissionType, type RouteCamera, type RouteDocument, type WaypointDetail } from './routeFile';
import { distance, type LonLat, type LonLatAlt } from './sphere';

export interface RouteSettings {
  author: string;
  iconHref: string;
  createTime: number; // when the page was loaded, ms
}

const num = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const isPoint = (p: unknown): p is number[] => Array.isArray(p) && p.length >= 2 && p.every((v) => typeof v === 'number' && Number.isFinite(v));

// The task's flight line, or a message saying why the stored one is unusable.
export function storedLine(record: Record<string, unknown>): LonLatAlt[] | string {
  const line = record.flightLine;
  if (!Array.isArray(line) || line.length === 0) return 'empty';
  if (!line.every(isPoint)) return 'the stored flight line holds a point that is not longitude, latitude and altitude';
  return line.map((p) => [p[0], p[1], p[2] ?? 0]);
}

export function cameraOf(record: Record<string, unknown>, config: Record<string, unknown>, fallback?: Record<string, unknown>): RouteCamera {
  const c = (record.cameraInfo && typeof record.cameraInfo === 'object' ? record.cameraInfo : fallback ?? {}) as Record<string, unknown>;
  return {
    cameraModel: String(record.cameraModel ?? c.model ?? ''),
    focalLength: num(config.focalLength, num(c.focalLength, 0)),
    sensorWidth: num(c.sensorWidth, 0),
    sensorHeight: num(c.sensorHeight, 0),
    pixelWidth: num(c.pixelWidth, 0),
    pixelHeight: num(c.pixelHeight, 0),
  };
}

interface StoredRing { center: number[]; circle: number[][] }

const sameSpot = (p: LonLatAlt, c: unknown) => isPoint(c) && p[0] === c[0] && p[1] === c[1];

// Surround: each point's ring centre and whether it starts a ring or a line. The flight line holds,
// line after line, a start point and then the closed corners of each ring in the order of
// `circleCenters`, so the line is walked in that order: a corner can also be a corner of another
// ring (with the spacing equal to the radius, ring k's far corner is ring k+2's near corner), and
// only the order says which ring it is flown in. A point off the expected corner is looked for in
// the rings that follow; one found nowhere has no ring.
function ringDetails(points: LonLatAlt[], record: Record<string, unknown>): WaypointDetail[] {
  const rings = (Array.isArray(record.circleCenters) ? record.circleCenters : []).filter(
    (r): r is StoredRing => !!r && isPoint((r as StoredRing).center) && Array.isArray((r as StoredRing).circle) && (r as StoredRing).circle.length > 0,
  );
  const starts = new Set((Array.isArray(record.ringStartPoints) ? record.ringStartPoints : []).filter(isPoint).map((p) => `${p[0]},${p[1]}`));
  let ring = 0;
  let corner = 0;
  const find = (p: LonLatAlt): boolean => {
    for (let r = ring; r < rings.length; r++) {
      const at = rings[r].circle.findIndex((c, i) => (r > ring || i >= corner) && sameSpot(p, c));
      if (at >= 0) {
        ring = r;
        corner = at;
        return true;
      }
    }
    return false;
  };
  return points.map((p) => {
    if (corner === 0 && starts.has(`${p[0]},${p[1]}`)) return { ringCentre: undefined, ringStart: true };
    const expected = ring < rings.length && sameSpot(p, rings[ring].circle[corner]);
    if (!expected && !find(p)) return { ringCentre: undefined, ringStart: false };
    const { center, circle } = rings[ring];
    const detail: WaypointDetail = { ringCentre: [center[0], center[1]], ringStart: corner === 0 };
    if (++corner >= circle.length) {
      ring++;
      corner = 0;
    }
    return detail;
  });
}

// Length of one ring (for the photo timing): the first stored ring, else eight chords of the radius.
function ringLength(record: Record<string, unknown>, config: Record<string, unknown>): number {
  const ring = Array.isArray(record.circleCenters) ? (record.circleCenters[0] as StoredRing | undefined) : undefined;
  if (ring && Array.isArray(ring.circle) && ring.circle.every(isPoint) && ring.circle.length > 1) {
    return ring.circle.reduce((n, c, i) => (i ? n + distance(ring.circle[i - 1] as LonLat, c as LonLat) : 0), 0);
  }
  return 2 * Math.PI * num(config.radius, num(config.height, 0));
}

export function routeDocument(record: Record<string, unknown>, points: LonLatAlt[], settings: RouteSettings, fallbackCamera?: Record<string, unknown>): RouteDocument {
  const config = (record.waylineConfig && typeof record.waylineConfig === 'object' ? record.waylineConfig : {}) as Record<string, unknown>;
  const kind = num(record.missionType, 0) as MissionType;
  const doc: RouteDocument = {
    ...settings,
    aircraft: typeof record.aircraft === 'number' ? record.aircraft : undefined,
    missionType: kind,
    camera: cameraOf(record, config, fallbackCamera),
    height: typeof config.height === 'number' ? config.height : undefined,
    verticalMinHeight: num(config.verticalMinHeight, 0),
    speed: num(config.speed, 10),
    correctHight: num(config.correctHight, 0),
    pitch: num(config.pitch, kind === MissionType.Vertical ? 0 : -45),
    cameraSpacing: num(config.cameraSpacing, 0),
    surroundSampling: num(config.surroundSampling, 42),
    points,
  };
  if (kind === MissionType.Surround) {
    doc.details = ringDetails(points, record);
    doc.ringLength = ringLength(record, config);
  } else if (kind === MissionType.Vertical) {
    const area = unpackArea(record.polygon);
    const direction = num(config.direction, FacadeDirection.Inward) as FacadeDirection;
    const headings = typeof area === 'string' ? points.map(() => 0) : facadeHeadings(points, area, direction);
    doc.details = headings.map((heading) => ({ heading }));
  }
  return doc;
}
