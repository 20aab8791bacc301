import { describe, expect, test } from 'vitest';
import { CLUSTER_MARK, clusterBox, drawnBox, FLIGHT_MARK, screenClusters, type Box } from './screenClusters';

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

// Each group drawn at its seed: a single flight's marker and name, or a cluster's marker and count.
// Nothing drawn lies over another group's marks, however the markers fall.
describe('no flight\'s name is hidden under a cluster marker', () => {
  const meets = (a: Box, b: Box) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const drawn = (points: { x: number; y: number }[]) => screenClusters(points, clusterBox([FLIGHT_MARK, CLUSTER_MARK]))
    .map((g) => drawnBox(g.length === 1 ? FLIGHT_MARK : CLUSTER_MARK, points[g[0]]));
  const overlaps = (boxes: Box[]) => boxes.flatMap((a, i) => boxes.slice(i + 1).filter((b) => meets(a, b)).map((b) => [a, b]));

  test.each([
    ['a flight just beside a cluster', [[0, 0], [100, 0], [205, 0]]],
    ['a flight just below a cluster', [[0, 0], [0, 20], [0, 46]]],
    ['a flight just above a cluster', [[0, 60], [0, 40], [0, 10]]],
    ['a row of flights', Array.from({ length: 20 }, (_, i) => [i * 40, (i % 3) * 15])],
  ])('%s', (_what, points) => {
    expect(overlaps(drawn(points.map(([x, y]) => ({ x, y }))))).toEqual([]);
  });

  test('thousands of markers over one screen', () => {
    let seed = 7;
    const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    const points = Array.from({ length: 3000 }, () => ({ x: random() * 1200, y: random() * 800 }));
    expect(overlaps(drawn(points))).toEqual([]);
  });
});

