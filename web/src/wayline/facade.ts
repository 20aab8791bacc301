// Facade routes: layers along the area's outline at the facade distance, every waypoint facing the
// facade (Inward) or away from it (Outward).

import { bufferArea, shrinkArea } from './buffer';
import { facadeLayers } from './rings';
import { bearing, type LonLat, type LonLatAlt } from './sphere';

export enum FacadeDirection { Outward = 0, Inward = 1 }
export enum FacadeFlightMode { Surround = 0, FanShaped = 1 }

export interface FacadeConfig {
  margin: number; // facade distance, m
  direction: FacadeDirection;
  flightMode: FacadeFlightMode;
  startAngle?: number;
  endAngle?: number;
  verticalMaxHeight: number;
  verticalMinHeight: number;
}

export interface FacadeRoute {
  flightLine: LonLatAlt[];
  ringStartPoints: LonLatAlt[];
}

export function facadeRoute(area: LonLat[], config: FacadeConfig, photoInterval: number, layerInterval: number): FacadeRoute {
  // Inward shooting flies outside the facade, Outward inside it.
  const outline = config.direction === FacadeDirection.Inward ? bufferArea(area, config.margin) : shrinkArea(area, config.margin);
  const fan = config.flightMode === FacadeFlightMode.FanShaped ? { startAngle: config.startAngle ?? 0, endAngle: config.endAngle ?? 360 } : undefined;
  const layers = facadeLayers(outline, { photoInterval, lineInterval: layerInterval, maxHeight: config.verticalMaxHeight, minHeight: config.verticalMinHeight, fan });
  return { flightLine: layers.flat(), ringStartPoints: layers.map((l) => l[0]) };
}

const gap = (a: number, b: number) => Math.abs(((a - b + 540) % 360) - 180);
const normal = (a: number) => ((a + 540) % 360) - 180;

// Heading of every waypoint: across its path, toward the area (Inward) or away from it. A layer is a
// run of points at one altitude; a point alone in its layer faces the area's centre.
export function facadeHeadings(points: LonLatAlt[], area: LonLat[], direction: FacadeDirection): number[] {
  const centre: LonLat = [area.reduce((s, p) => s + p[0], 0) / area.length, area.reduce((s, p) => s + p[1], 0) / area.length];
  return points.map((p, i) => {
    const next = points[i + 1], prev = points[i - 1];
    const toCentre = bearing([p[0], p[1]], centre);
    const along = next && next[2] === p[2] ? bearing([p[0], p[1]], [next[0], next[1]])
      : prev && prev[2] === p[2] ? bearing([prev[0], prev[1]], [p[0], p[1]]) : undefined;
    const inward = along === undefined ? toCentre : [along + 90, along - 90].reduce((a, b) => (gap(a, toCentre) <= gap(b, toCentre) ? a : b));
    return normal(direction === FacadeDirection.Inward ? inward : inward + 180);
  });
}
