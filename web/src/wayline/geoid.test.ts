import { describe, expect, it } from 'vitest';
import { loadUndulation } from './geoid';

// NGA's published check points for the EGM96 geoid (latitude, longitude east, undulation in metres).
describe('geoid undulation', () => {
  it.each([
    [38.628155, 269.779155, -31.628],
    [-14.621217, 305.021114, -2.969],
    [46.874319, 102.448729, -43.575],
    [-23.617446, 133.874712, 15.871],
    [38.625473, 359.9995, 50.066],
    [-0.466744, 0.0023, 17.329],
  ])('at %s, %s it is %s m within 2 cm', async (lat, lon, n) => {
    const undulation = await loadUndulation();
    const east = lon > 180 ? lon - 360 : lon;
    expect(Math.abs(undulation(east, lat) - n)).toBeLessThan(0.02);
  });
});

describe('grid interpolation', () => {
  it('passes through the nodes and is smooth between them', async () => {
    const { bicubicUndulation } = await import('./geoid');
    const plane = bicubicUndulation((lat, lon) => 2 * lat + 0.5 * lon);
    expect(plane(10.25, 20.5)).toBeCloseTo(2 * 20.5 + 0.5 * 10.25, 9);
    expect(plane(10.1, 20.37)).toBeCloseTo(2 * 20.37 + 0.5 * 10.1, 9); // a cubic reproduces a plane
    const wrap = bicubicUndulation((_lat, lon) => Math.cos((lon * Math.PI) / 180));
    expect(wrap(-0.1, 0)).toBeCloseTo(Math.cos((0.1 * Math.PI) / 180), 6); // across the 0° meridian
  });
});
