// Where a photo's view lands: a ray from the row's position along its attitude's forward axis, cut
// with the plane tangent to the WGS-84 ellipsoid at the ground point under the first row. Areas are
// taken into that plane once, so the test of each row is a few multiplications and a plane
// point-in-polygon test.
import type { PosRow } from '../ipc/types';
import type { LonLat } from './geometry';
import { isReadable } from './posRows';

const A = 6378137;
const F = 1 / 298.257223563;
const E2 = F * (2 - F);
const rad = (deg: number) => (deg * Math.PI) / 180;

type Vec3 = [number, number, number];

export function toEcef(lon: number, lat: number, h: number): Vec3 {
  const sl = Math.sin(rad(lat));
  const cl = Math.cos(rad(lat));
  const n = A / Math.sqrt(1 - E2 * sl * sl);
  return [(n + h) * cl * Math.cos(rad(lon)), (n + h) * cl * Math.sin(rad(lon)), (n * (1 - E2) + h) * sl];
}

// A local east-north-up frame at a ground point.
export class EnuFrame {
  private readonly ox: number;
  private readonly oy: number;
  private readonly oz: number;
  private readonly sl: number;
  private readonly cl: number;
  private readonly so: number;
  private readonly co: number;

  constructor(lon: number, lat: number, h: number) {
    [this.ox, this.oy, this.oz] = toEcef(lon, lat, h);
    this.sl = Math.sin(rad(lat));
    this.cl = Math.cos(rad(lat));
    this.so = Math.sin(rad(lon));
    this.co = Math.cos(rad(lon));
  }

  // East, north, up in metres (written into `out`, which is returned).
  local(lon: number, lat: number, h: number, out: Vec3 = [0, 0, 0]): Vec3 {
    const slat = Math.sin(rad(lat));
    const clat = Math.cos(rad(lat));
    const n = A / Math.sqrt(1 - E2 * slat * slat);
    const dx = (n + h) * clat * Math.cos(rad(lon)) - this.ox;
    const dy = (n + h) * clat * Math.sin(rad(lon)) - this.oy;
    const dz = (n * (1 - E2) + h) * slat - this.oz;
    out[0] = -this.so * dx + this.co * dy;
    out[1] = -this.sl * this.co * dx - this.sl * this.so * dy + this.cl * dz;
    out[2] = this.cl * this.co * dx + this.cl * this.so * dy + this.sl * dz;
    return out;
  }
}

const num = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);

// Heading (clockwise from north), pitch (up positive; -90 looks straight down) in degrees; the
// corrected `p_` angles win over the plain ones. Roll turns about the forward axis and so leaves
// the ray alone.
export const headingOf = (row: PosRow) => num(row.p_yaw) ?? num(row.yaw) ?? 0;
export const pitchOf = (row: PosRow) => num(row.p_pitch) ?? num(row.pitch) ?? -90;
export const attitude = (row: PosRow) => ({ heading: headingOf(row), pitch: pitchOf(row) });

// A ring in the plane with its bounding box, tested without allocating.
class PlaneRing {
  private readonly xs: Float64Array;
  private readonly ys: Float64Array;
  private minX = Infinity;
  private minY = Infinity;
  private maxX = -Infinity;
  private maxY = -Infinity;

  constructor(points: [number, number][]) {
    this.xs = Float64Array.from(points, (p) => p[0]);
    this.ys = Float64Array.from(points, (p) => p[1]);
    for (const [x, y] of points) {
      this.minX = Math.min(this.minX, x);
      this.maxX = Math.max(this.maxX, x);
      this.minY = Math.min(this.minY, y);
      this.maxY = Math.max(this.maxY, y);
    }
  }

  holds(x: number, y: number): boolean {
    if (x < this.minX || x > this.maxX || y < this.minY || y > this.maxY) return false;
    const { xs, ys } = this;
    let inside = false;
    for (let i = 0, j = xs.length - 1; i < xs.length; j = i++) {
      if (ys[i] > y !== ys[j] > y && x < ((xs[j] - xs[i]) * (y - ys[i])) / (ys[j] - ys[i]) + xs[i]) inside = !inside;
    }
    return inside;
  }
}

// An area given as polygons of outer rings (holes are not drawn by the copy screen).
export type AreaRings = LonLat[][];

// The ground height under the first row: its absolute altitude less its height above the take-off.
export function groundHeightOf(row: PosRow): number {
  return (Number(row.abs_alt) || 0) - (Number(row.rlt_alt) || 0);
}

// `filter` of each row: false when its cut point lies inside the area, else true; a row that was not
// read has no position and is never inside. The first row read gives the plane. The five rows of
// one exposure share a position: it is taken into the plane once.
export function footprintFlags(rows: PosRow[], area: AreaRings, groundHeight?: number): boolean[] {
  const first = rows.find(isReadable);
  if (!first) return rows.map(() => true);
  const ground = groundHeight ?? groundHeightOf(first);
  const frame = new EnuFrame(Number(first.lon), Number(first.lat), ground);
  const at: Vec3 = [0, 0, 0];
  const rings = area.map((ring) => new PlaneRing(ring.map(([lon, lat]) => {
    const [e, n] = frame.local(lon, lat, ground, at);
    return [e, n] as [number, number];
  })));
  const flags = new Array<boolean>(rows.length);
  let lon = NaN;
  let lat = NaN;
  let alt = NaN;
  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    if (!isReadable(row)) {
      flags[i] = true;
      continue;
    }
    const rLon = Number(row.lon);
    const rLat = Number(row.lat);
    const rAlt = Number(row.abs_alt);
    if (rLon !== lon || rLat !== lat || rAlt !== alt) {
      frame.local(rLon, rLat, rAlt, at);
      lon = rLon;
      lat = rLat;
      alt = rAlt;
    }
    const heading = rad(headingOf(row));
    const pitch = rad(pitchOf(row));
    const down = Math.sin(pitch);
    if (!(down < 0) || !(at[2] > 0)) {
      flags[i] = true;
      continue;
    }
    const reach = (-at[2] / down) * Math.cos(pitch);
    const x = at[0] + reach * Math.sin(heading);
    const y = at[1] + reach * Math.cos(heading);
    let inside = false;
    for (let k = 0; k < rings.length && !inside; k++) inside = rings[k].holds(x, y);
    flags[i] = !inside;
  }
  return flags;
}
