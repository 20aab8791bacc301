import { describe, expect, it } from 'vitest';
import { loadUndulation } from './geoid';

// NGA's published check points for the EGM96 geoid (latitude, longitude east, undulation in metres).
// The 15′ grid interpolated bilinearly differs from the coefficient series by up to 5.6 cm here.
describe('geoid undulation', () => {
  it.each([
    [38.628155, 269.779155, -31.628],
    [-14.621217, 305.021114, -2.969],
    [46.874319, 102.448729, -43.575],
    [-23.617446, 133.874712, 15.871],
    [38.625473, 359.9995, 50.066],
    [-0.466744, 0.0023, 17.329],
  ])('at %s, %s it is %s m within 6 cm', async (lat, lon, n) => {
    const undulation = await loadUndulation();
    const east = lon > 180 ? lon - 360 : lon;
    expect(Math.abs(undulation(east, lat) - n)).toBeLessThan(0.06);
  });
});
