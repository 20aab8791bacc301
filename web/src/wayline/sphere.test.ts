import { lineString } from '@turf/helpers';
import { lineChunk } from '@turf/line-chunk';
import { describe, expect, it } from 'vitest';
import { bearing, destination, distance, ROUTE_EARTH_RADIUS, stepsFrom, type LonLat } from './sphere';

const c: LonLat = [110, 30];

describe('steps along a bearing', () => {
  it.each([[0, 25, 1000], [37, 5, 4500], [270, 7.5, 300]])('bearing %s every %s m up to %s m lands where destination() does', (b, step, until) => {
    const steps = stepsFrom(c, b, step, until);
    expect(steps.length).toBe(Math.ceil(until / step) - 1);
    steps.forEach((p, i) => {
      const q = destination(c, (i + 1) * step, b);
      expect(distance(p, q)).toBeLessThan(1e-6);
    });
  });

  // The library's own chunking of a line (metres handed over in radians) is the reference for the
  // terrain samples' piece ends.
  it.each([[0, 25, 1000], [123, 5, 3162.3], [300, 7.5, 299.9]])('bearing %s, %s m pieces of a %s m line end where the library cuts them', (b, step, length) => {
    const end = destination(c, length, b);
    const ends = lineChunk(lineString([c, end]), step / ROUTE_EARTH_RADIUS, { units: 'radians' }).features.map((f) => f.geometry.coordinates[f.geometry.coordinates.length - 1] as LonLat);
    // a length that is a whole number of pieces may leave the library a sliver of a last piece
    const cut = ends.filter((p, i) => i === ends.length - 1 || distance(p, end) >= 1e-3);
    const ours = [...stepsFrom(c, bearing(c, end), step, distance(c, end) - 1e-3), end];
    expect(ours.length).toBe(cut.length);
    ours.forEach((p, i) => expect(distance(p, cut[i])).toBeLessThan(1e-3));
  });
});
