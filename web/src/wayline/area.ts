// Rules for a drawn survey area: size, self-intersection, and the corner edits of the drawing tool.

import { localFrame, type LonLat } from './sphere';

export const MAX_AREA_KM2 = 10;
export const MAX_AREA_CORNERS = 10000;

type XY = [number, number];

function local(corners: LonLat[]): XY[] {
  const c: LonLat = [corners.reduce((s, p) => s + p[0], 0) / corners.length, corners.reduce((s, p) => s + p[1], 0) / corners.length];
  const frame = localFrame(c);
  return corners.map((p) => frame.toLocal(p));
}

// Area enclosed by the corners, km² (a plane about the centre: exact enough below 10 km²).
export function areaKm2(corners: LonLat[]): number {
  if (corners.length < 3) return 0;
  const xy = local(corners);
  let twice = 0;
  for (let i = 0; i < xy.length; i++) {
    const a = xy[i], b = xy[(i + 1) % xy.length];
    twice += a[0] * b[1] - b[0] * a[1];
  }
  return Math.abs(twice) / 2 / 1e6;
}

const cross = (o: XY, a: XY, b: XY) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);

function segmentsCross(p1: XY, p2: XY, q1: XY, q2: XY): boolean {
  const d1 = cross(q1, q2, p1), d2 = cross(q1, q2, p2), d3 = cross(p1, p2, q1), d4 = cross(p1, p2, q2);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// True when two edges that share no corner cross. Many corners are checked on a grid of cells.
export function selfIntersects(corners: LonLat[]): boolean {
  const n = corners.length;
  if (n < 4) return false;
  const xy = local(corners);
  const cell = Math.max(1, Math.sqrt(areaKm2(corners) * 1e6 / n) * 2);
  const grid = new Map<string, number[]>();
  for (let i = 0; i < n; i++) {
    const a = xy[i], b = xy[(i + 1) % n];
    const x0 = Math.floor(Math.min(a[0], b[0]) / cell), x1 = Math.floor(Math.max(a[0], b[0]) / cell);
    const y0 = Math.floor(Math.min(a[1], b[1]) / cell), y1 = Math.floor(Math.max(a[1], b[1]) / cell);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) return bruteForce(xy); // one very long edge: check all pairs
    for (let x = x0; x <= x1; x++) {
      for (let y = y0; y <= y1; y++) {
        const key = `${x},${y}`;
        const list = grid.get(key) ?? [];
        for (const j of list) if (edgesCross(xy, i, j)) return true;
        list.push(i);
        grid.set(key, list);
      }
    }
  }
  return false;
}

function edgesCross(xy: XY[], i: number, j: number): boolean {
  const n = xy.length;
  if (Math.abs(i - j) <= 1 || Math.abs(i - j) === n - 1) return false; // neighbours share a corner
  return segmentsCross(xy[i], xy[(i + 1) % n], xy[j], xy[(j + 1) % n]);
}

function bruteForce(xy: XY[]): boolean {
  for (let i = 0; i < xy.length; i++) for (let j = i + 2; j < xy.length; j++) if (edgesCross(xy, i, j)) return true;
  return false;
}

export type AreaProblem = 'tooFewCorners' | 'tooManyCorners' | 'tooLarge' | 'selfIntersect';

// Why an area cannot be confirmed, or null.
export function areaProblem(corners: LonLat[]): AreaProblem | null {
  if (corners.length < 3) return 'tooFewCorners';
  if (corners.length > MAX_AREA_CORNERS) return 'tooManyCorners';
  if (areaKm2(corners) >= MAX_AREA_KM2) return 'tooLarge';
  return selfIntersects(corners) ? 'selfIntersect' : null;
}

// The corners with a new one on edge `edge` (from corner `edge` to the next).
export function insertCorner(corners: LonLat[], edge: number, at: LonLat): LonLat[] {
  return [...corners.slice(0, edge + 1), at, ...corners.slice(edge + 1)];
}

// The edge nearest to a point (index of its first corner) and its distance in metres.
export function nearestEdge(corners: LonLat[], at: LonLat): { edge: number; distance: number } {
  const frame = localFrame(at);
  const xy = corners.map((p) => frame.toLocal(p));
  let best = { edge: -1, distance: Infinity };
  for (let i = 0; i < xy.length; i++) {
    const a = xy[i], b = xy[(i + 1) % xy.length];
    const dx = b[0] - a[0], dy = b[1] - a[1];
    const len2 = dx * dx + dy * dy;
    const t = len2 > 0 ? Math.max(0, Math.min(1, -(a[0] * dx + a[1] * dy) / len2)) : 0;
    const d = Math.hypot(a[0] + t * dx, a[1] + t * dy);
    if (d < best.distance) best = { edge: i, distance: d };
  }
  return best;
}
