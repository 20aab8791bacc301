// Outward expansion and inward offset of an area by a distance in metres, both of the area's convex
// hull: a concave area is flown over as its hull, which keeps every line inside the expanded area.
// The geodesy library buffers on its own sphere; the distance goes in as radians of ours.

import { buffer } from '@turf/buffer';
import { lineString, polygon } from '@turf/helpers';
import { RouteRefusal } from './limits';
import { ROUTE_EARTH_RADIUS, type LonLat } from './sphere';

// Round corners: 8 steps a quarter turn.
const STEPS = 8;

const cross = (o: LonLat, a: LonLat, b: LonLat) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);

// Convex hull (monotone chain), counter-clockwise; fewer than three corners when all are in a line.
// Kept here: the library's hull comes with a concave-hull package the bundle does not otherwise need.
function hull(corners: LonLat[]): LonLat[] {
  const sorted = [...corners].sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  const half = (list: LonLat[]) => {
    const out: LonLat[] = [];
    for (const p of list) {
      while (out.length >= 2 && cross(out[out.length - 2], out[out.length - 1], p) <= 0) out.pop();
      out.push(p);
    }
    out.pop();
    return out;
  };
  return half(sorted).concat(half(sorted.reverse()));
}

// The outer ring of the hull buffered by `metres` (negative: inward), without its closing corner;
// null when nothing is left. Corners all on one line have no hull: the line is buffered.
function bufferedHull(area: LonLat[], metres: number): LonLat[] | null {
  const corners = hull(area);
  const shape = corners.length >= 3 ? polygon([[...corners, corners[0]]]) : lineString(area);
  const out = buffer(shape, metres / ROUTE_EARTH_RADIUS, { units: 'radians', steps: STEPS });
  const geometry = out?.geometry;
  if (!geometry || geometry.type !== 'Polygon' || geometry.coordinates.length === 0) return null;
  const ring = geometry.coordinates[0];
  return ring.length < 4 ? null : ring.slice(0, -1).map(([lon, lat]) => [lon, lat] as LonLat);
}

export function bufferArea(area: LonLat[], margin: number): LonLat[] {
  if (!(margin > 0 && Number.isFinite(margin)) || area.length < 3) return area;
  return bufferedHull(area, margin) ?? area;
}

// The hull offset inward (sharp corners). An area too narrow for the distance has no inside left:
// that is refused.
export function shrinkArea(area: LonLat[], distance: number): LonLat[] {
  if (!(distance > 0) || area.length < 3) return area;
  const inside = Number.isFinite(distance) ? bufferedHull(area, -distance) : null;
  if (!inside) throw new RouteRefusal({ key: 'tooNarrow', values: { distance } }, `The area is too narrow for a distance of ${distance} m inside it`);
  return inside;
}
