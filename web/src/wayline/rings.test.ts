import { describe, expect, it } from 'vitest';
import { facadeLayers, ringCorners, ringRoute, START_BEHIND } from './rings';
import { bearing, destination, distance, type LonLat } from './sphere';

const centre: LonLat = [110, 30];
const square = (half: number): LonLat[] => {
  const n = destination(centre, half, 0)[1], s = destination(centre, half, 180)[1];
  const e = destination(centre, half, 90)[0], w = destination(centre, half, 270)[0];
  return [[w, s], [e, s], [e, n], [w, n]];
};
const flat = async (points: LonLat[]) => points.map(() => 5);

describe('rings', () => {
  it.each([0, 30])('eight corners at the radius, 45° apart, the first behind at angle %s', (angle) => {
    const corners = ringCorners(centre, 60, angle);
    expect(corners.length).toBe(8);
    corners.forEach((c, i) => {
      expect(distance(centre, c)).toBeCloseTo(60, 6);
      const expected = ((180 + angle + i * 45 + 540) % 360) - 180;
      expect(Math.abs(((bearing(centre, c) - expected + 540) % 360) - 180)).toBeLessThan(1e-6);
    });
  });

  it.each([true, false])('a ring route starts 100 m behind each line and closes each ring (terrain %s)', async (surface) => {
    const route = await ringRoute(square(200), { radius: 60, circleSpacing: 60, angle: 0, height: 50, surface }, flat);
    expect(route.ringStartPoints.length).toBeGreaterThan(1);
    const firstRing = route.circleCenters[0];
    expect(distance(route.ringStartPoints[0] as unknown as LonLat, firstRing.center as unknown as LonLat)).toBeCloseTo(START_BEHIND, 3);
    expect(route.ringStartPoints[0][2]).toBe(55);
    route.circleCenters.forEach((r) => expect(r.circle[0]).toEqual(r.circle[8]));
    expect(route.flightLine.filter((p) => p[2] !== 55).every((p) => p[2] === (surface ? 55 : 50))).toBe(true);
  });
});

describe('facade layers', () => {
  const outline = square(50);
  const base = { photoInterval: 10, lineInterval: 7, maxHeight: 40, minHeight: 12 };

  it('runs from the top down to above the bottom, every second layer reversed', () => {
    const layers = facadeLayers(outline, base);
    expect(layers.map((l) => l[0][2])).toEqual([40, 33, 26, 19]);
    expect(layers[1][0]).toEqual([...layers[0][layers[0].length - 1].slice(0, 2), 33]);
    // corners closer than one interval to the previous point are dropped: 39 on this square
    expect(layers[0].length).toBe(39);
  });

  it.each([
    [{ startAngle: 0, endAngle: 360 }, 39], // the full ring
    [{ startAngle: 0, endAngle: 90 }, 10],
    [{ startAngle: 270, endAngle: 90 }, 20], // across north
  ])('a sector %o keeps %s points a layer', (fan, count) => {
    expect(facadeLayers(outline, { ...base, fan })[0].length).toBe(count);
  });
});
