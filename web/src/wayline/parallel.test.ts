import { describe, expect, it } from 'vitest';
import fixture from './fixtures/parallel90.json';
import { RouteRefusal } from './limits';
import { parallelLines } from './parallel';
import { bearing, destination, distance, type LonLat } from './sphere';

const square = (centre: LonLat, half: number): LonLat[] => {
  const n = destination(centre, half, 0)[1], s = destination(centre, half, 180)[1];
  const e = destination(centre, half, 90)[0], w = destination(centre, half, 270)[0];
  return [[w, s], [e, s], [e, n], [w, n]];
};

describe('parallel lines', () => {
  it('at 90° matches the geodesic steps of the fixture, serpentine', () => {
    const lines = parallelLines(fixture.area as LonLat[], fixture.spacing, 90);
    expect(lines.length).toBe(fixture.lines.length);
    lines.forEach((line, i) => {
      line.forEach((p, j) => {
        expect(p[0]).toBeCloseTo(fixture.lines[i][j][0], 9);
        expect(p[1]).toBeCloseTo(fixture.lines[i][j][1], 9);
      });
    });
  });

  it.each([
    // centre latitude, angle
    [30, 0],
    [30, 45],
    [60, 0],
    [0, 30],
    [45, 90],
    [45, 270],
  ])('lines at %s° latitude and %s° stay one spacing apart along their direction', (lat, angle) => {
    const spacing = 40;
    const lines = parallelLines(square([100, lat], 500), spacing, angle);
    expect(lines.length).toBeGreaterThan(20);
    for (let i = 1; i < lines.length; i++) {
      const [a, b] = lines[i - 1];
      const heading = bearing(a, b);
      // the next line's nearest end lies one spacing to the side of this line
      const mid: LonLat = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
      const next = lines[i];
      const side = Math.min(...[heading + 90, heading - 90].map((h) => {
        const p = destination(mid, spacing, h);
        return distanceToLine(p, next[0], next[1]);
      }));
      expect(side).toBeLessThan(0.2);
      expect(Math.abs(((bearing(next[0], next[1]) - heading + 540) % 360) - 180)).toBeGreaterThan(179.9); // flown the other way
    }
  });

  it.each([
    [0, 'line interval'],
    [-3, 'line interval'],
    [Number.NaN, 'line interval'],
  ])('refuses a spacing of %s', (spacing, what) => {
    expect(() => parallelLines(square([100, 30], 500), spacing, 0)).toThrow(RouteRefusal);
    expect(() => parallelLines(square([100, 30], 500), spacing, 0)).toThrow(what);
  });

  it('refuses a route beyond the waypoint limit', () => {
    expect(() => parallelLines(square([100, 30], 5000), 0.01, 0)).toThrow(/100000 waypoints/);
  });

  it('gives no lines for fewer than three corners', () => {
    expect(parallelLines([[1, 1], [1.01, 1.01]], 10, 0)).toEqual([]);
  });
});

// Distance from p to the great circle through a and b, in metres (short lines: the plane is enough).
function distanceToLine(p: LonLat, a: LonLat, b: LonLat): number {
  const d = distance(a, p);
  const t = ((bearing(a, p) - bearing(a, b)) * Math.PI) / 180;
  return Math.abs(d * Math.sin(t));
}
