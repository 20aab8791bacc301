import { describe, expect, it } from 'vitest';
import { fromCartesian, packArea, toCartesian, unpackArea } from './cartesian';

describe('stored areas', () => {
  it.each([
    [[0, 0], [6378137, 0, 0]],
    [[90, 0], [0, 6378137, 0]],
    [[0, 90], [0, 0, 6356752.314245]],
  ] as const)('%j on the ellipsoid is %j', (lonlat, xyz) => {
    toCartesian([...lonlat]).forEach((v, i) => expect(v).toBeCloseTo(xyz[i], 5));
  });

  it.each([[116.3, 39.9], [-70.5, -33.4], [179.9, 0.1]] as const)('%j goes round', (lon, lat) => {
    const back = fromCartesian(toCartesian([lon, lat]));
    expect(back[0]).toBeCloseTo(lon, 9);
    expect(back[1]).toBeCloseTo(lat, 9);
  });

  it.each([
    [undefined, 'noArea'],
    [[1, 2, 3, 4], 'partialPoints'],
    [[6378137, 0, 0, 6378137, 0, Number.NaN, 1, 2, 3], 'notNumber'],
    [[1, 2, 3, 4, 5, 6, 7, 8, 9], 'offEarth'],
    [packArea([[1, 1], [1.1, 1]]), 'fewCorners'],
  ])('refuses %j', (packed, problem) => expect(unpackArea(packed)).toBe(problem));

  it('reads back a packed area', () => {
    const area = unpackArea(packArea([[1, 1], [1.1, 1], [1.1, 1.1]]));
    expect(Array.isArray(area) && area.length).toBe(3);
  });
});
