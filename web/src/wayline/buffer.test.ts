import { describe, expect, it } from 'vitest';
import { bufferArea, shrinkArea } from './buffer';
import { RouteRefusal } from './limits';
import { destination, distance, type LonLat } from './sphere';

const c: LonLat = [110, 30];
const square: LonLat[] = [destination(c, 141.42, 225), destination(c, 141.42, 135), destination(c, 141.42, 45), destination(c, 141.42, 315)];

describe('expanded areas', () => {
  it.each([10, 50, 159.6])('every point of the outline lies %s m from the nearest corner or edge', (margin) => {
    const out = bufferArea(square, margin);
    // the farthest outline point from the centre is a corner's arc: half-diagonal + margin
    const far = Math.max(...out.map((p) => distance(c, p)));
    expect(far).toBeCloseTo(141.42 + margin, 0);
    // the nearest is the middle of an edge: half side + margin
    const near = Math.min(...out.map((p) => distance(c, p)));
    expect(near).toBeGreaterThan(100 + margin - 0.5);
  });

  it.each([0, -5, Number.NaN, Infinity])('a margin of %s keeps the area', (margin) => {
    expect(bufferArea(square, margin)).toBe(square);
  });

  it('a concave area grows around its hull', () => {
    const notch: LonLat[] = [...square.slice(0, 2), c, ...square.slice(2)];
    expect(Math.min(...bufferArea(notch, 20).map((p) => distance(c, p)))).toBeGreaterThan(119);
  });
});

describe('expanded and shrunk degenerate areas', () => {
  const line: LonLat[] = [c, destination(c, 100, 90), destination(c, 200, 90)];
  it('corners on one line grow into the band around it', () => {
    const out = bufferArea(line, 20);
    expect(Math.max(...out.map((p) => distance(c, p)))).toBeCloseTo(220, 0);
    expect(Math.min(...out.map((p) => distance(destination(c, 100, 90), p)))).toBeCloseTo(20, 0);
  });

  it('corners on one line have no inside to shrink into', () => {
    expect(() => shrinkArea(line, 5)).toThrow(RouteRefusal);
  });
});
