import { describe, expect, test } from 'vitest';
import { drawnLevelAt, knownHeight, type SurfaceTile } from './pointerHeight';

// The terrain service's geometric error by level, as the globe library estimates it for 65-sample
// tiles on WGS-84 (about 77 km at level 0, halved at each level).
const errorAt = (level: number) => (6378137 * 2 * Math.PI * 0.25) / (65 * 2) / 2 ** level;

// The tiles from level 0 down to `deepest` over the point (0.1, 0.1) rad, each the quadrant of
// its parent that holds the point (its other quadrants drawn); tiles drawn at the levels in `drawn`.
const POINT = 0.1;
function column(deepest: number, drawn: number[]): SurfaceTile[] {
  const tile = (level: number, west: number, south: number, size: number): SurfaceTile => {
    const t: SurfaceTile = { level, rectangle: { west, south, east: west + size, north: south + size } };
    if (drawn.includes(level)) t.data = { renderedMesh: {} };
    if (level < deepest) {
      const half = size / 2;
      const w = POINT < west + half ? west : west + half;
      const s = POINT < south + half ? south : south + half;
      const other = { level: level + 1, rectangle: { west: w === west ? west + half : west, south: s, east: 0, north: s + half }, data: { renderedMesh: {} } };
      other.rectangle.east = other.rectangle.west + half;
      t._southwestChild = tile(level + 1, w, s, half);
      t._northeastChild = other;
    }
    return t;
  };
  return [{ level: 0, rectangle: { west: -Math.PI, south: -Math.PI / 2, east: 0, north: Math.PI / 2 }, data: { renderedMesh: {} } },
    tile(0, 0, -Math.PI / 2, Math.PI)];
}

describe('the height under the mouse is shown only where it is known', () => {
  test.each([
    ['terrain seen from far (a level-4 tile, its chords far under the ground)', false, column(4, [0, 1, 2, 3, 4]), -13638.4, null],
    ['terrain seen from near (level 14)', false, column(14, [0, 5, 14]), 48.2, 48.2],
    ['terrain refined but its deepest tiles not drawn yet', false, column(14, [0, 5]), 51.7, null],
    ['terrain not drawn at all', false, column(3, []), undefined, null],
    ['the plain ellipsoid (no terrain service): the ground is the ellipsoid', true, column(4, [0, 4]), -13638.4, 0],
  ])('%s', (_what, ellipsoid, tiles, meshHeight, expected) => {
    const level = drawnLevelAt(tiles, POINT, POINT);
    expect(knownHeight({ ellipsoid, meshError: level === null ? null : errorAt(level), meshHeight })).toBe(expected);
  });

  test('the tile read is the deepest drawn one under the point', () => {
    expect(drawnLevelAt(column(14, [0, 5, 9]), POINT, POINT)).toBe(9);
    expect(drawnLevelAt(column(14, [0, 5, 9]), -POINT, POINT)).toBe(0);
    expect(drawnLevelAt(column(14, [0, 5, 9]), POINT, 1.7)).toBeNull();
  });
});
