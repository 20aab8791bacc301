// Terrain-following lines: each line cut into equal steps, heights from an injected sampler, and the
// points kept where the ground changes by more than the tolerance.

import { checkSpacing, checkWaypointCount } from './limits';
import { bearing, distance, stepsFrom, type LonLat, type LonLatAlt } from './sphere';

// Ground heights (m) for a batch of points, in order.
export type HeightSampler = (points: LonLat[]) => Promise<number[]>;

export const SURFACE_TOLERANCE = 5;
// Samples are dropped on even ground, so far more may be taken than waypoints kept.
export const MAX_SURFACE_SAMPLES = 5_000_000;

// The line's piece ends. The geodesy library's line chunking lands on the same points (tested) but
// re-slices every piece from the line's end, twenty times slower than stepping along the bearing.
function stepsAlong(a: LonLat, b: LonLat, step: number): LonLat[] {
  const length = distance(a, b);
  const heading = bearing(a, b);
  // a piece end within a millimetre of the line end is the line end
  const points = stepsFrom(a, heading, step, length - 1e-3, [a]);
  if (length > 0) points.push(b);
  return points;
}

export async function surfaceLines(lines: [LonLat, LonLat][], step: number, height: number, sample: HeightSampler): Promise<LonLatAlt[]> {
  checkSpacing(step, 'samplingStep');
  const total = lines.reduce((n, [a, b]) => n + distance(a, b) / step + 2, 0);
  if (total > MAX_SURFACE_SAMPLES) checkWaypointCount(Infinity);
  const out: LonLatAlt[] = [];
  for (const [a, b] of lines) {
    const points = stepsAlong(a, b, step);
    const ground = await sample(points);
    for (let i = 0; i < points.length; i++) {
      const last = i === 0 || i === points.length - 1;
      if (!last && Math.abs(ground[i] - ground[i - 1]) <= SURFACE_TOLERANCE) continue;
      out.push([points[i][0], points[i][1], ground[i] + height]);
    }
  }
  checkWaypointCount(out.length);
  return out;
}

// Mapping: every point flies at `height` above the ground at the first point.
export async function flatLines(lines: [LonLat, LonLat][], height: number, sample: HeightSampler): Promise<LonLatAlt[]> {
  const points = lines.flat();
  if (points.length === 0) return [];
  const [ground] = await sample([points[0]]);
  return points.map((p) => [p[0], p[1], ground + height]);
}
