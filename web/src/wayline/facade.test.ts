import { describe, expect, it } from 'vitest';
import { shrinkArea } from './buffer';
import { FacadeDirection, FacadeFlightMode, facadeHeadings, facadeRoute } from './facade';
import { RouteRefusal } from './limits';
import { bearing, destination, distance, type LonLat } from './sphere';

const c: LonLat = [110, 30];
const square = (half: number): LonLat[] => [225, 135, 45, 315].map((b) => destination(c, half * Math.SQRT2, b));
const base = { margin: 20, flightMode: FacadeFlightMode.Surround, verticalMaxHeight: 40, verticalMinHeight: 12 };
const gap = (a: number, b: number) => Math.abs(((a - b + 540) % 360) - 180);

describe('facade routes', () => {
  it.each([
    [FacadeDirection.Inward, 70, 0],
    [FacadeDirection.Outward, 30, 180],
  ])('direction %s flies %s m from the centre on the edges, facing %s° off the centre', (direction, offEdge, facing) => {
    const route = facadeRoute(square(50), { ...base, direction }, 10, 7);
    expect(route.ringStartPoints.map((p) => p[2])).toEqual([40, 33, 26, 19]);
    const headings = facadeHeadings(route.flightLine, square(50), direction);
    route.flightLine.forEach((p, i) => {
      const at: LonLat = [p[0], p[1]];
      expect(distance(c, at)).toBeGreaterThan(offEdge - 0.5);
      // every heading is perpendicular to the outline: on a square, toward or away from the centre within 45°
      expect(gap(headings[i], bearing(at, c))).toBeLessThanOrEqual(45.01 + (facing ? 180 : 0));
      if (facing) expect(gap(headings[i], bearing(at, c))).toBeGreaterThanOrEqual(134.99);
    });
    // points on the middle of the south edge (corners turn) face due north (Inward) or due south
    const south = route.flightLine.map((p, i) => [p, headings[i]] as const).filter(([p]) => Math.abs(distance(c, [c[0], p[1]]) - offEdge) < 0.5 && p[1] < c[1] && distance([c[0], p[1]], [p[0], p[1]]) < 20);
    expect(south.length).toBeGreaterThan(4);
    south.forEach(([, h]) => expect(gap(h, facing)).toBeLessThan(0.01));
  });

  it('a FanShaped facade from 0 to 360 flies the full ring', () => {
    const full = facadeRoute(square(50), { ...base, direction: FacadeDirection.Inward }, 10, 7);
    const fan = facadeRoute(square(50), { ...base, direction: FacadeDirection.Inward, flightMode: FacadeFlightMode.FanShaped, startAngle: 0, endAngle: 360 }, 10, 7);
    expect(fan.flightLine).toEqual(full.flightLine);
    const half = facadeRoute(square(50), { ...base, direction: FacadeDirection.Inward, flightMode: FacadeFlightMode.FanShaped, startAngle: 0, endAngle: 180 }, 10, 7);
    expect(half.flightLine.length).toBeLessThan(full.flightLine.length * 0.6);
  });

  it('refuses a distance larger than the inside of the area', () => {
    expect(() => shrinkArea(square(50), 60)).toThrow(RouteRefusal);
    expect(() => shrinkArea(square(50), Infinity)).toThrow(RouteRefusal);
    expect(shrinkArea(square(50), 20).map((p) => distance(c, p))).toEqual(Array(4).fill(expect.closeTo(30 * Math.SQRT2, 3)));
  });
});
