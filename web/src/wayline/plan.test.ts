import { booleanPointInPolygon } from '@turf/boolean-point-in-polygon';
import { polygon } from '@turf/helpers';
import { describe, expect, it } from 'vitest';
import { bufferArea } from './buffer';
import { RouteRefusal } from './limits';
import { generatePlan } from './plan';
import { MissionType } from './routeFile';
import { destination, type LonLat } from './sphere';

const camera = { sensorWidth: 35.9, sensorHeight: 24, pixelWidth: 8192, pixelHeight: 5460, pixelSize: 4.39 };
const config = { focalLength: 40, height: 100, speed: 15, headingOverlapRate: 80, lateralOverlapRate: 70, angle: 0, surfaceSampling: 25 };
const c: LonLat = [110, 30];
const area: LonLat[] = [destination(c, 300, 225), destination(c, 300, 135), destination(c, 300, 45), destination(c, 300, 315)];
const ground = async (points: LonLat[]) => points.map((p) => (p[0] - 110) * 1e5);

// Seeded polygons: no generator throws, and every waypoint lies within the area's box.
function random(seed: number) {
  return () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
}

describe('generation', () => {
  it.each([MissionType.Mapping, MissionType.Posing, MissionType.Surface, MissionType.AccurateSurface, MissionType.Surround])('kind %s gives a line and caps the speed', async (kind) => {
    const plan = await generatePlan(kind, area, config, camera, ground);
    expect(plan.flightLine.length).toBeGreaterThan(4);
    expect(plan.speed).toBe(12); // photo interval 12 m
    expect(plan.lineSpacing).toBeCloseTo(26.925, 6);
  });

  it('a facade route flies layers at the facade distance', async () => {
    const plan = await generatePlan(MissionType.Vertical, area, { ...config, margin: 20, verticalMaxHeight: 40, verticalMinHeight: 12 }, camera, ground);
    expect(plan.cameraSpacing).toBeCloseTo(2.4, 9); // 24 mm × 20 m / 40 mm × 20 %
    // layers every 35.9 mm × 20 m / 40 mm × 30 % = 5.385 m from the top to above the bottom
    expect(plan.ringStartPoints.map((p) => p[2])).toEqual([40, 34.615, 29.23, 23.845, 18.46, 13.075].map((h) => expect.closeTo(h, 9)));
    expect(plan.speed).toBe(2);
  });

  it.each([
    [{ lateralOverlapRate: 100 }],
    [{ focalLength: 0 }],
    [{ height: 0 }],
  ])('refuses %j', async (change) => {
    await expect(generatePlan(MissionType.Mapping, area, { ...config, ...change }, camera, ground)).rejects.toThrow(RouteRefusal);
  });

  it('expands the area by the margin before laying lines', async () => {
    const plain = await generatePlan(MissionType.Mapping, area, config, camera, ground);
    const wide = await generatePlan(MissionType.Mapping, area, { ...config, margin: 100 }, camera, ground);
    expect(wide.flightLine.length).toBeGreaterThan(plain.flightLine.length);
  });

  it('a seeded table of random polygons', { timeout: 120000 }, async () => {
    const next = random(7);
    for (let n = 0; n < 1000; n++) {
      const corners = 3 + Math.floor(next() * 8);
      const poly: LonLat[] = Array.from({ length: corners }, () => destination(c, 50 + next() * 400, next() * 360));
      const kind = [MissionType.Mapping, MissionType.Surface][n % 2];
      const plan = await generatePlan(kind, poly, { ...config, angle: next() * 360 }, camera, ground);
      const lons = poly.map((p) => p[0]), lats = poly.map((p) => p[1]);
      for (const p of plan.flightLine) {
        expect(p[0]).toBeGreaterThanOrEqual(Math.min(...lons) - 1e-9);
        expect(p[0]).toBeLessThanOrEqual(Math.max(...lons) + 1e-9);
        expect(p[1]).toBeGreaterThanOrEqual(Math.min(...lats) - 1e-9);
        expect(p[1]).toBeLessThanOrEqual(Math.max(...lats) + 1e-9);
      }
    }
  });

  it('a seeded table of random polygons with a margin keeps every waypoint in the expanded area', { timeout: 120000 }, async () => {
    const next = random(11);
    for (let n = 0; n < 300; n++) {
      const corners = 3 + Math.floor(next() * 8);
      const poly: LonLat[] = Array.from({ length: corners }, () => destination(c, 50 + next() * 400, next() * 360));
      const margin = next() * 200;
      const kind = [MissionType.Mapping, MissionType.Surface][n % 2];
      const plan = await generatePlan(kind, poly, { ...config, margin, angle: next() * 360 }, camera, ground);
      // half a metre more than the margin absorbs the rounding of the line ends on the outline
      const grown = bufferArea(poly, margin + 0.5);
      const judge = polygon([[...grown, grown[0]]]);
      for (const p of plan.flightLine) expect(booleanPointInPolygon([p[0], p[1]], judge)).toBe(true);
    }
  });
});
