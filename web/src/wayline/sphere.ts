// Great-circle steps on the sphere the route planner measures with.

export const ROUTE_EARTH_RADIUS = 6371393;

export type LonLat = [number, number];
export type LonLatAlt = [number, number, number];

const rad = (deg: number) => (deg * Math.PI) / 180;
const deg = (r: number) => (r * 180) / Math.PI;

// The point `distance` metres from `from` along the initial bearing `bearingDeg` (clockwise from north).
export function destination(from: LonLat, distance: number, bearingDeg: number): LonLat {
  const φ1 = rad(from[1]);
  const λ1 = rad(from[0]);
  const δ = distance / ROUTE_EARTH_RADIUS;
  const θ = rad(bearingDeg);
  const φ2 = Math.asin(Math.sin(φ1) * Math.cos(δ) + Math.cos(φ1) * Math.sin(δ) * Math.cos(θ));
  const λ2 = λ1 + Math.atan2(Math.sin(θ) * Math.sin(δ) * Math.cos(φ1), Math.cos(δ) - Math.sin(φ1) * Math.sin(φ2));
  return [deg(λ2), deg(φ2)];
}

// The points `step`, 2·`step`, … metres from `from` along the initial bearing, while below `until`
// metres: destination() with the trigonometry of the start and of the step worked out once.
export function stepsFrom(from: LonLat, bearingDeg: number, step: number, until: number): LonLat[] {
  const φ1 = rad(from[1]), λ1 = rad(from[0]), θ = rad(bearingDeg);
  const sinφ1 = Math.sin(φ1), cosφ1 = Math.cos(φ1), sinθ = Math.sin(θ), cosθ = Math.cos(θ);
  const sinStep = Math.sin(step / ROUTE_EARTH_RADIUS), cosStep = Math.cos(step / ROUTE_EARTH_RADIUS);
  const out: LonLat[] = [];
  let sinδ = 0, cosδ = 1;
  for (let d = step; d < until; d += step) {
    // the angle of d from the angle of d - step
    [sinδ, cosδ] = [sinδ * cosStep + cosδ * sinStep, cosδ * cosStep - sinδ * sinStep];
    const sinφ2 = sinφ1 * cosδ + cosφ1 * sinδ * cosθ;
    out.push([deg(λ1 + Math.atan2(sinθ * sinδ * cosφ1, cosδ - sinφ1 * sinφ2)), deg(Math.asin(sinφ2))]);
  }
  return out;
}

// Initial bearing from `a` to `b`, degrees in (-180, 180].
export function bearing(a: LonLat, b: LonLat): number {
  const φ1 = rad(a[1]);
  const φ2 = rad(b[1]);
  const Δλ = rad(b[0] - a[0]);
  const y = Math.sin(Δλ) * Math.cos(φ2);
  const x = Math.cos(φ1) * Math.sin(φ2) - Math.sin(φ1) * Math.cos(φ2) * Math.cos(Δλ);
  return deg(Math.atan2(y, x));
}

export function distance(a: LonLat, b: LonLat): number {
  const φ1 = rad(a[1]);
  const φ2 = rad(b[1]);
  const h = Math.sin((φ2 - φ1) / 2) ** 2 + Math.cos(φ1) * Math.cos(φ2) * Math.sin(rad(b[0] - a[0]) / 2) ** 2;
  return 2 * ROUTE_EARTH_RADIUS * Math.asin(Math.min(1, Math.sqrt(h)));
}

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
