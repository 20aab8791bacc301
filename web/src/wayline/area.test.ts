import { describe, expect, it } from 'vitest';
import { areaKm2, areaProblem, insertCorner, nearestEdge, selfIntersects } from './area';
import { destination, type LonLat } from './sphere';

const c: LonLat = [110, 30];
// A square of side `side` metres about c, counter-clockwise from the south-west corner.
const square = (side: number): LonLat[] => [225, 135, 45, 315].map((b) => destination(c, (side / 2) * Math.SQRT2, b));

describe('drawn areas', () => {
  it.each([
    [1000, 1],
    [3162, 10],
    [500, 0.25],
  ])('a square of %s m encloses %s km²', (side, km2) => expect(areaKm2(square(side))).toBeCloseTo(km2, 2));

  it.each([
    ['a small square', square(1000), null],
    ['two corners', square(1000).slice(0, 2), 'tooFewCorners'],
    ['10 km² or more', square(3163), 'tooLarge'],
    ['just under 10 km²', square(3161), null],
    ['a bow tie', [square(1000)[0], square(1000)[1], square(1000)[3], square(1000)[2]], 'selfIntersect'],
    ['a concave notch', [square(1000)[0], square(1000)[1], c, square(1000)[2], square(1000)[3]], null],
    ['a corner repeated in place', [square(1000)[0], square(1000)[1], square(1000)[1], square(1000)[2], square(1000)[3], square(1000)[0]], null],
    ['a million corners', Array.from({ length: 10001 }, (_, i) => destination(c, 100, (i * 360) / 10001)), 'tooManyCorners'],
  ] as const)('%s: %s', (_name, corners, problem) => expect(areaProblem([...corners] as LonLat[])).toBe(problem));

  it('finds crossings among many corners', () => {
    const ring = Array.from({ length: 2000 }, (_, i) => destination(c, 500 + (i % 2) * 20, (i * 360) / 2000));
    expect(selfIntersects(ring)).toBe(false);
    const crossed = [...ring];
    [crossed[10], crossed[1000]] = [crossed[1000], crossed[10]];
    expect(selfIntersects(crossed)).toBe(true);
  });

  it('inserts a corner on the edge nearest a double click', () => {
    const sq = square(1000);
    const onEast = destination(c, 500, 90);
    const { edge, distance } = nearestEdge(sq, onEast);
    expect(edge).toBe(1);
    expect(distance).toBeLessThan(0.5);
    const more = insertCorner(sq, edge, onEast);
    expect(more.length).toBe(5);
    expect(more[2]).toEqual(onEast);
    expect(areaProblem(more)).toBeNull();
  });
});
