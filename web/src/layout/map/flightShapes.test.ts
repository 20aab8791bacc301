import { describe, expect, it } from 'vitest';
import type { PosRow } from '../../ipc/types';
import { flightFromFolder, storedCopy } from '../../flight/localFromFolder';
import { ColourCycle, normalizeLocalFlight } from '../../flight/normalize';
import { outlineOf } from './flightShapes';

const row = (lon: number, lat: number): PosRow => ({
  id: '00001', camera: 3, date: '2024.05.06', time: '10.20.30', lon, lat, abs_alt: 100, rlt_alt: 80, q: 50, includes: true, path: '/p.jpg',
});

// A flight imported from a folder, stored, and listed again after a restart: with its POS list its
// outline is its rows' hull; without (the list cannot be read) the rectangle the back end stored.
describe('the outline of a stored flight', () => {
  const imported = async () => {
    const rows = [row(116.0, 40.0), row(116.01, 40.0), row(116.01, 40.01), row(116.0, 40.01)];
    return flightFromFolder('/data/0506_F007', {
      getNativePhotos: async () => [rows, ['/a.jpg'], []],
      readFileDirectory: async () => [],
      getFileMetadata: async () => 0,
      getFolderSize: async () => 1,
      fileIsExist: async () => false,
    });
  };
  const near = (ring: [number, number][], expected: [number, number][]) => {
    expect(ring).toHaveLength(expected.length);
    ring.forEach(([lon, lat], i) => {
      expect(lon).toBeCloseTo(expected[i][0], 9);
      expect(lat).toBeCloseTo(expected[i][1], 9);
    });
  };
  const corners: [number, number][] = [[116.0, 40.0], [116.01, 40.0], [116.01, 40.01], [116.0, 40.01], [116.0, 40.0]];

  it.each([
    ['as imported (corners of the page)', (f: Awaited<ReturnType<typeof imported>>) => f],
    ['listed again without its POS list', (f: Awaited<ReturnType<typeof imported>>) => normalizeLocalFlight(storedCopy(f), new ColourCycle())],
  ])('%s: its rectangle', async (_what, listed) => {
    const flight = listed(await imported());
    near(outlineOf({ ...flight, poly: [] }), corners);
  });

  it('listed again with its POS list: the hull of its rows', async () => {
    const f = await imported();
    const again = normalizeLocalFlight({ ...storedCopy(f), posRecord: f.posRecord }, new ColourCycle());
    expect(outlineOf(again)).toHaveLength(4);
  });
});
