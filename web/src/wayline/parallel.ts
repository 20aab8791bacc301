// Parallel survey lines over an area, worked out in a frame of metres about the area's box centre so
// the line interval is the same in every direction (the geodesy library's rotation turns points
// along rhumb lines about a pivot, which is not this frame).

import { checkSpacing, checkWaypointCount } from './limits';
import { localFrame, type LonLat } from './sphere';

type XY = [number, number];

function boxCentre(points: LonLat[]): LonLat {
  let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
  for (const [x, y] of points) {
    minX = Math.min(minX, x); maxX = Math.max(maxX, x);
    minY = Math.min(minY, y); maxY = Math.max(maxY, y);
  }
  return [(minX + maxX) / 2, (minY + maxY) / 2];
}

// Clockwise rotation by `deg` degrees about the origin.
function rotate([x, y]: XY, deg: number): XY {
  const t = (deg * Math.PI) / 180;
  const c = Math.cos(t), s = Math.sin(t);
  return [x * c + y * s, -x * s + y * c];
}

// Crossings of the horizontal line at `y` with the closed ring, sorted west to east.
function crossings(ring: XY[], y: number): number[] {
  const xs: number[] = [];
  for (let i = 0; i < ring.length; i++) {
    const a = ring[i], b = ring[(i + 1) % ring.length];
    if ((a[1] <= y && b[1] > y) || (b[1] <= y && a[1] > y)) {
      xs.push(a[0] + ((y - a[1]) / (b[1] - a[1])) * (b[0] - a[0]));
    }
  }
  return xs.sort((p, q) => p - q);
}

// Lines `spacing` metres apart running along `angleDeg`; each line is its two ends, in flying order
// (the first line east to west, then alternating). The area is a ring of corners without closure.
export function parallelLines(area: LonLat[], spacing: number, angleDeg: number): [LonLat, LonLat][] {
  checkSpacing(spacing, 'lineInterval');
  const corners = area.length > 1 && area[0][0] === area[area.length - 1][0] && area[0][1] === area[area.length - 1][1] ? area.slice(0, -1) : area;
  if (corners.length < 3) return [];
  const frame = localFrame(boxCentre(corners));
  const turn = angleDeg + 90;
  const ring = corners.map((p) => rotate(frame.toLocal(p), turn));
  const top = Math.max(...ring.map((p) => p[1]));
  const bottom = Math.min(...ring.map((p) => p[1]));
  checkWaypointCount(((top - bottom) / spacing) * 2);
  const lines: [LonLat, LonLat][] = [];
  for (let k = 1; top - k * spacing > bottom; k++) {
    const y = top - k * spacing;
    const xs = crossings(ring, y);
    if (xs.length < 2) continue;
    const west: XY = [xs[0], y], east: XY = [xs[1], y];
    const [first, second] = lines.length % 2 === 0 ? [east, west] : [west, east];
    lines.push([frame.toLonLat(rotate(first, -turn)), frame.toLonLat(rotate(second, -turn))]);
  }
  return lines;
}
