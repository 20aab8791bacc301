import { describe, expect, test } from 'vitest';
import { screenClusters } from './screenClusters';

const box = { width: 100, height: 20 };

describe('markers whose labels would overlap on screen share a cluster', () => {
  test.each([
    ['apart', [[0, 0], [100, 0], [0, 20]], [[0], [1], [2]]],
    ['piled up', [[10, 10], [12, 11], [10, 14]], [[0, 1, 2]]],
    ['side by side within a label\'s width', [[0, 0], [99, 5]], [[0, 1]]],
    ['a row joins the first seed only as far as a label reaches', [[0, 0], [60, 0], [120, 0], [180, 0]], [[0, 1], [2, 3]]],
    ['across a cell border', [[99, 19], [101, 21]], [[0, 1]]],
    ['none', [], []],
  ])('%s', (_what, points, groups) => {
    expect(screenClusters(points.map(([x, y]) => ({ x, y })), box)).toEqual(groups);
  });

  test('thousands of markers', () => {
    const points = Array.from({ length: 5000 }, (_, i) => ({ x: (i % 50) * 120, y: Math.floor(i / 50) * 25 + (i % 3) }));
    expect(screenClusters(points, box)).toHaveLength(5000);
    expect(screenClusters(points.map(() => ({ x: 5, y: 5 })), box)).toEqual([points.map((_, i) => i)]);
  });
});
