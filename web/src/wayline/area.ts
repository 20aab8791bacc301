// Rules for a drawn survey area: size, self-intersection, and the corner edits of the drawing tool.

import { featureCollection, polygon } from '@turf/helpers';
import { lineIntersect } from '@turf/line-intersect';
import type { Polygon } from 'geojson';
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

// True when two edges that share no corner cross: the geodesy library's sweep over the ring's edges.
export function selfIntersects(corners: LonLat[]): boolean {
  if (corners.length < 4) return false;
  const ring = featureCollection([polygon([[...corners, corners[0]]])]);
  return lineIntersect(ring, featureCollection<Polygon>([]), { ignoreSelfIntersections: false }).features.length > 0;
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
