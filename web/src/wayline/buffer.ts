// Outward expansion of an area by a distance in metres, with round corners (16 steps a half turn),
// worked out in a frame of metres about the area's first corner. Exact for convex areas; a concave
// area gains its convex hull's outline, which keeps every line inside the expanded area.

import { RouteRefusal } from './limits';
import { localFrame, type LonLat } from './sphere';

type XY = [number, number];

function hull(points: XY[]): XY[] {
  const sorted = [...points].sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  const cross = (o: XY, a: XY, b: XY) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  const build = (list: XY[]) => {
    const out: XY[] = [];
    for (const p of list) {
      while (out.length >= 2 && cross(out[out.length - 2], out[out.length - 1], p) <= 0) out.pop();
      out.push(p);
    }
    out.pop();
    return out;
  };
  return build(sorted).concat(build([...sorted].reverse()));
}

export function bufferArea(area: LonLat[], margin: number): LonLat[] {
  if (!(margin > 0) || area.length < 3) return area;
  const frame = localFrame(area[0]);
  const corners = hull(area.map((p) => frame.toLocal(p)));
  const out: XY[] = [];
  const n = corners.length;
  for (let i = 0; i < n; i++) {
    const prev = corners[(i + n - 1) % n], here = corners[i], next = corners[(i + 1) % n];
    // outward normals of the edges before and after this corner (counter-clockwise ring)
    const a1 = Math.atan2(here[1] - prev[1], here[0] - prev[0]) - Math.PI / 2;
    let a2 = Math.atan2(next[1] - here[1], next[0] - here[0]) - Math.PI / 2;
    while (a2 < a1) a2 += 2 * Math.PI;
    const steps = Math.max(1, Math.ceil(((a2 - a1) / Math.PI) * 16));
    for (let s = 0; s <= steps; s++) {
      const a = a1 + ((a2 - a1) * s) / steps;
      out.push([here[0] + margin * Math.cos(a), here[1] + margin * Math.sin(a)]);
    }
  }
  return out.map((p) => frame.toLonLat(p));
}

// Inward offset of an area by a distance in metres (of its convex hull, sharp corners). An area too
// narrow for the distance has no inside left: that is refused.
export function shrinkArea(area: LonLat[], distance: number): LonLat[] {
  if (!(distance > 0) || area.length < 3) return area;
  const frame = localFrame(area[0]);
  const ring = hull(area.map((p) => frame.toLocal(p)));
  const n = ring.length;
  // each edge moved toward the inside (the left of a counter-clockwise ring)
  const edges = ring.map((a, i) => {
    const b = ring[(i + 1) % n];
    const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
    const nx = -(b[1] - a[1]) / len, ny = (b[0] - a[0]) / len;
    return { a: [a[0] + nx * distance, a[1] + ny * distance] as XY, d: [b[0] - a[0], b[1] - a[1]] as XY };
  });
  const out: XY[] = [];
  for (let i = 0; i < n; i++) {
    const p = edges[(i + n - 1) % n], q = edges[i];
    const det = p.d[0] * q.d[1] - p.d[1] * q.d[0];
    const t = ((q.a[0] - p.a[0]) * q.d[1] - (q.a[1] - p.a[1]) * q.d[0]) / det;
    out.push([p.a[0] + t * p.d[0], p.a[1] + t * p.d[1]]);
  }
  for (let i = 0; i < n; i++) {
    const a = out[i], b = out[(i + 1) % n];
    if ((b[0] - a[0]) * edges[i].d[0] + (b[1] - a[1]) * edges[i].d[1] <= 0) {
      throw new RouteRefusal(`The area is too narrow for a distance of ${distance} m inside it`);
    }
  }
  return out.map((p) => frame.toLonLat(p));
}
