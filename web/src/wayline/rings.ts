// Ring routes around objects along survey lines, and facade layers along an outline.

import { checkSpacing, checkWaypointCount } from './limits';
import { parallelLines } from './parallel';
import { bearing, destination, distance, type LonLat, type LonLatAlt } from './sphere';
import type { HeightSampler } from './surface';

export const RING_CORNERS = 8;
export const START_BEHIND = 100;

export interface Ring {
  center: LonLatAlt;
  circle: LonLat[]; // closed: the last corner repeats the first
}

export interface RingRoute {
  flightLine: LonLatAlt[];
  circleCenters: Ring[];
  ringStartPoints: LonLatAlt[];
}

// Eight corners `radius` metres about the centre, the first at bearing 180° + angle, 45° apart.
export function ringCorners(centre: LonLat, radius: number, angleDeg: number): LonLat[] {
  return Array.from({ length: RING_CORNERS }, (_, i) => destination(centre, radius, 180 + angleDeg + i * (360 / RING_CORNERS)));
}

const sideDistance = (p: LonLat, a: LonLat, b: LonLat) =>
  Math.abs(distance(a, p) * Math.sin(((bearing(a, p) - bearing(a, b)) * Math.PI) / 180));

const angleGap = (a: number, b: number) => Math.abs(((a - b + 540) % 360) - 180);

function orderRing(corners: LonLat[], line: [LonLat, LonLat], other: [LonLat, LonLat] | undefined, last: boolean, centre: LonLat): LonLat[] {
  let start = 0;
  if (other) {
    const d = corners.map((c) => sideDistance(c, other[0], other[1]));
    start = d.indexOf(last ? Math.min(...d) : Math.max(...d));
  }
  let ring = corners.slice(start).concat(corners.slice(0, start));
  if (angleGap(bearing(centre, ring[2]), bearing(line[0], line[1])) >= 10) ring = [ring[0], ...ring.slice(1).reverse()];
  return [...ring, ring[0]];
}

export interface RingOptions {
  radius: number;
  circleSpacing: number;
  angle: number;
  height: number;
  surface: boolean;
}

export async function ringRoute(area: LonLat[], o: RingOptions, sample: HeightSampler): Promise<RingRoute> {
  checkSpacing(o.radius, 'ringRadius');
  checkSpacing(o.circleSpacing, 'ringSpacing');
  const lines = parallelLines(area, o.radius, o.angle);
  const total = lines.reduce((n, [a, b]) => n + (distance(a, b) / o.circleSpacing + 1) * (RING_CORNERS + 1) + 1, 0);
  checkWaypointCount(total);
  const route: RingRoute = { flightLine: [], circleCenters: [], ringStartPoints: [] };
  for (let li = 0; li < lines.length; li++) {
    const line = lines[li];
    const last = li === lines.length - 1;
    const other = last ? lines[li - 1] : lines[li + 1];
    const heading = bearing(line[0], line[1]);
    const length = distance(line[0], line[1]);
    const behind = destination(line[0], START_BEHIND, heading + 180);
    const [startGround] = await sample([behind]);
    const startPoint: LonLatAlt = [behind[0], behind[1], startGround + o.height];
    route.flightLine.push(startPoint);
    route.ringStartPoints.push(startPoint);
    for (let d = 0; d <= length + 1e-3; d += o.circleSpacing) {
      const centre = destination(line[0], d, heading);
      const circle = orderRing(ringCorners(centre, o.radius, o.angle), line, other, last, centre);
      const [centreGround] = await sample([centre]);
      const ground = o.surface ? await sample(circle) : circle.map(() => 0);
      route.circleCenters.push({ center: [centre[0], centre[1], centreGround + o.height], circle });
      circle.forEach((p, i) => route.flightLine.push([p[0], p[1], ground[i] + o.height]));
    }
  }
  return route;
}

export interface FacadeOptions {
  photoInterval: number;
  lineInterval: number;
  maxHeight: number;
  minHeight: number;
  fan?: { startAngle: number; endAngle: number };
}

// Points along the (already offset) outline every photo interval, repeated in layers from the top
// down to above the bottom, every second layer reversed.
export function facadeLayers(outline: LonLat[], o: FacadeOptions): LonLatAlt[][] {
  checkSpacing(o.photoInterval, 'photoInterval');
  checkSpacing(o.lineInterval, 'layerInterval');
  const closed = [...outline, outline[0]];
  const perimeter = closed.reduce((n, p, i) => (i ? n + distance(closed[i - 1], p) : 0), 0);
  checkWaypointCount((perimeter / o.photoInterval + 1) * ((o.maxHeight - o.minHeight) / o.lineInterval + 1));
  const along: LonLat[] = [];
  for (let i = 1; i < closed.length; i++) {
    const a = closed[i - 1], b = closed[i];
    const len = distance(a, b), h = bearing(a, b);
    for (let d = 0; d < len; d += o.photoInterval) {
      const p = destination(a, d, h);
      if (along.length === 0 || distance(along[along.length - 1], p) >= o.photoInterval - 1e-6) along.push(p);
    }
  }
  let kept = along;
  if (o.fan && !(o.fan.startAngle === 0 && o.fan.endAngle === 360)) {
    const centre: LonLat = [outline.reduce((s, p) => s + p[0], 0) / outline.length, outline.reduce((s, p) => s + p[1], 0) / outline.length];
    const { startAngle, endAngle } = o.fan;
    const span = (((endAngle - startAngle) % 360) + 360) % 360;
    kept = along.filter((p) => ((((bearing(centre, p) - startAngle) % 360) + 360) % 360) <= span);
  }
  const layers: LonLatAlt[][] = [];
  for (let h = o.maxHeight; h > o.minHeight; h -= o.lineInterval) {
    const layer = kept.map((p) => [p[0], p[1], h] as LonLatAlt);
    layers.push(layers.length % 2 === 1 ? layer.reverse() : layer);
  }
  return layers;
}
