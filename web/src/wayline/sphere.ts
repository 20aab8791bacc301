// Great-circle steps on the sphere the route planner measures with. The geodesy library works on a
// sphere of its own radius; handing it distances in radians (metres / ROUTE_EARTH_RADIUS) keeps every
// result on ours.

import { bearing as turfBearing } from '@turf/bearing';
import { destination as turfDestination } from '@turf/destination';
import { distance as turfDistance } from '@turf/distance';

export const ROUTE_EARTH_RADIUS = 6371393;

export type LonLat = [number, number];
export type LonLatAlt = [number, number, number];

const rad = (deg: number) => (deg * Math.PI) / 180;
const deg = (r: number) => (r * 180) / Math.PI;
const RADIANS = { units: 'radians' } as const;

// The point `distance` metres from `from` along the initial bearing `bearingDeg` (clockwise from north).
export function destination(from: LonLat, distance: number, bearingDeg: number): LonLat {
  const [lon, lat] = turfDestination([from[0], from[1]], distance / ROUTE_EARTH_RADIUS, bearingDeg, RADIANS).geometry.coordinates;
  return [lon, lat];
}

// The points `step`, 2·`step`, … metres from `from` along the initial bearing, while below `until`
// metres, appended to `out`: destination() with the trigonometry of the start and of the step
// worked out once.
export function stepsFrom(from: LonLat, bearingDeg: number, step: number, until: number, out: LonLat[] = []): LonLat[] {
  const φ1 = rad(from[1]), λ1 = rad(from[0]), θ = rad(bearingDeg);
  const sinφ1 = Math.sin(φ1), cosφ1 = Math.cos(φ1), sinθ = Math.sin(θ), cosθ = Math.cos(θ);
  const sinStep = Math.sin(step / ROUTE_EARTH_RADIUS), cosStep = Math.cos(step / ROUTE_EARTH_RADIUS);
  const toDeg = 180 / Math.PI;
  let sinδ = 0, cosδ = 1;
  for (let d = step; d < until; d += step) {
    // the angle of d from the angle of d - step
    const sinNext = sinδ * cosStep + cosδ * sinStep;
    cosδ = cosδ * cosStep - sinδ * sinStep;
    sinδ = sinNext;
    const sinφ2 = sinφ1 * cosδ + cosφ1 * sinδ * cosθ;
    out.push([(λ1 + Math.atan2(sinθ * sinδ * cosφ1, cosδ - sinφ1 * sinφ2)) * toDeg, Math.asin(sinφ2) * toDeg]);
  }
  return out;
}

// Initial bearing from `a` to `b`, degrees in (-180, 180].
export const bearing = (a: LonLat, b: LonLat): number => turfBearing(a, b);

export const distance = (a: LonLat, b: LonLat): number => turfDistance(a, b, RADIANS) * ROUTE_EARTH_RADIUS;

// Length of a path of points, metres.
export function pathLength(points: readonly (LonLat | LonLatAlt)[]): number {
  let total = 0;
  for (let i = 1; i < points.length; i++) total += distance(points[i - 1] as LonLat, points[i] as LonLat);
  return total;
}

// A frame of metres about a centre: x east (scaled by the centre's latitude), y north.
export interface LocalFrame {
  toLocal(p: LonLat): [number, number];
  toLonLat(xy: [number, number]): LonLat;
}

export function localFrame(centre: LonLat): LocalFrame {
  const k = Math.cos(rad(centre[1])) * ROUTE_EARTH_RADIUS;
  return {
    toLocal: (p) => [rad(p[0] - centre[0]) * k, rad(p[1] - centre[1]) * ROUTE_EARTH_RADIUS],
    toLonLat: ([x, y]) => [centre[0] + deg(x / k), centre[1] + deg(y / ROUTE_EARTH_RADIUS)],
  };
}
