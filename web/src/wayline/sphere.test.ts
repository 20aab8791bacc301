import { describe, expect, it } from 'vitest';
import { destination, distance, stepsFrom, type LonLat } from './sphere';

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
});
