import { describe, expect, it } from 'vitest';
import { RouteRefusal } from './limits';
import { flatLines, surfaceLines, type HeightSampler } from './surface';
import { destination, distance, type LonLat } from './sphere';

const start: LonLat = [110, 30];
const line = (length: number): [LonLat, LonLat] => [start, destination(start, length, 90)];
const byDistance = (f: (d: number) => number): HeightSampler => async (points) => points.map((p) => f(distance(start, p)));

describe('terrain-following lines', () => {
  it.each([
    // name, line length, ground height by distance from the start, kept distances
    ['flat ground keeps the two ends', 200, () => 12, [0, 200]],
    ['8 m per 25 m keeps every sample', 100, (d: number) => (d / 25) * 8, [0, 25, 50, 75, 100]],
    ['4 m per 25 m keeps the ends only', 100, (d: number) => (d / 25) * 4, [0, 100]],
    ['a hill keeps its flanks', 250, (d: number) => (d > 90 && d < 160 ? 30 : 0), [0, 100, 175, 250]],
    ['a short last piece ends on the line end', 60, () => 0, [0, 60]],
  ])('%s', async (_name, length, ground, kept) => {
    const points = await surfaceLines([line(length)], 25, 100, byDistance(ground));
    expect(points.map((p) => Math.round(distance(start, [p[0], p[1]])))).toEqual(kept);
    points.forEach((p) => expect(p[2]).toBeCloseTo(ground(distance(start, [p[0], p[1]])) + 100, 6));
  });

  it.each([0, -25, Number.NaN])('refuses a sampling step of %s', async (step) => {
    await expect(surfaceLines([line(100)], step, 100, byDistance(() => 0))).rejects.toThrow(RouteRefusal);
  });

  it.each([
    ['too many samples', 6_000_000, () => 0],
    ['too many kept waypoints', 110_000, (d: number) => (Math.round(d) % 2) * 10], // every sample kept
  ])('refuses %s', async (_name, length, ground) => {
    await expect(surfaceLines([line(length)], 1, 100, byDistance(ground))).rejects.toThrow(/waypoints/);
  });

  it('takes more samples than the waypoint limit where the ground is even', async () => {
    expect((await surfaceLines([line(150_000)], 1, 100, byDistance(() => 0))).length).toBe(2);
  });

  it('mapping flies every point at the height above the first ground point', async () => {
    const points = await flatLines([line(100), line(50)], 80, byDistance((d) => 7 + d));
    expect(points.map((p) => p[2])).toEqual([87, 87, 87, 87]);
    expect(await flatLines([], 80, byDistance(() => 0))).toEqual([]);
  });
});
