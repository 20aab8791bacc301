// Where a photo's view lands: a ray from the row's position along its attitude's forward axis, cut
// with the plane tangent to the WGS-84 ellipsoid at the ground point under the first row. Areas are
// taken into that plane once, so the test of each row is a few multiplications and a plane
// point-in-polygon test.
import type { PosRow } from '../ipc/types';
import type { LonLat } from './geometry';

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
  private readonly origin: Vec3;
  private readonly e: Vec3;
  private readonly n: Vec3;
  private readonly u: Vec3;

  constructor(lon: number, lat: number, h: number) {
    this.origin = toEcef(lon, lat, h);
    const sl = Math.sin(rad(lat));
    const cl = Math.cos(rad(lat));
    const so = Math.sin(rad(lon));
    const co = Math.cos(rad(lon));
    this.e = [-so, co, 0];
    this.n = [-sl * co, -sl * so, cl];
    this.u = [cl * co, cl * so, sl];
  }

  local(lon: number, lat: number, h: number): Vec3 {
    const p = toEcef(lon, lat, h);
    const d: Vec3 = [p[0] - this.origin[0], p[1] - this.origin[1], p[2] - this.origin[2]];
    const dot = (v: Vec3) => v[0] * d[0] + v[1] * d[1] + v[2] * d[2];
    return [dot(this.e), dot(this.n), dot(this.u)];
  }
}

const num = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);

// Heading (clockwise from north), pitch (up positive; -90 looks straight down) in degrees; the
// corrected `p_` angles win over the plain ones. Roll turns about the forward axis and so leaves
// the ray alone.
export function attitude(row: PosRow): { heading: number; pitch: number } {
  const heading = num(row.p_yaw) ?? num(row.yaw) ?? 0;
  const pitch = num(row.p_pitch) ?? num(row.pitch) ?? -90;
  return { heading, pitch };
}

// The cut point of a row's ray with the plane u = 0 of `frame`, in the plane's east/north metres;
// null when the ray does not go down to it.
export function cutPoint(frame: EnuFrame, row: PosRow): [number, number] | null {
  const [e, n, u] = frame.local(Number(row.lon), Number(row.lat), Number(row.abs_alt));
  const { heading, pitch } = attitude(row);
  const cp = Math.cos(rad(pitch));
  const dir: Vec3 = [Math.sin(rad(heading)) * cp, Math.cos(rad(heading)) * cp, Math.sin(rad(pitch))];
  if (!(dir[2] < 0) || !(u > 0)) return null;
  const t = -u / dir[2];
  return [e + t * dir[0], n + t * dir[1]];
}

// Even-odd test of a point against a closed or open ring.
export function insideRing(x: number, y: number, ring: [number, number][]): boolean {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// An area given as polygons of outer rings (holes are not drawn by the copy screen).
export type AreaRings = LonLat[][];

// The ground height under the first row: its absolute altitude less its height above the take-off.
export function groundHeightOf(row: PosRow): number {
  return (Number(row.abs_alt) || 0) - (Number(row.rlt_alt) || 0);
}

// `filter` of each row: false when its cut point lies inside the area, else true.
export function footprintFlags(rows: PosRow[], area: AreaRings, groundHeight?: number): boolean[] {
  if (rows.length === 0) return [];
  const first = rows[0];
  const frame = new EnuFrame(Number(first.lon), Number(first.lat), groundHeight ?? groundHeightOf(first));
  const rings = area.map((ring) => ring.map(([lon, lat]) => {
    const [e, n] = frame.local(lon, lat, groundHeight ?? groundHeightOf(first));
    return [e, n] as [number, number];
  }));
  return rows.map((row) => {
    const cut = cutPoint(frame, row);
    if (!cut) return true;
    return !rings.some((ring) => insideRing(cut[0], cut[1], ring));
  });
}
