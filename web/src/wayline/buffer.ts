// Outward expansion of an area by a distance in metres, with round corners (16 steps a half turn),
// worked out in a frame of metres about the area's first corner. Exact for convex areas; a concave
// area gains its convex hull's outline, which keeps every line inside the expanded area.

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
