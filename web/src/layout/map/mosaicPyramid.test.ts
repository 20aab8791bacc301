import { describe, expect, it } from 'vitest';
import { levelTiles, pyramidExtent, pyramidLevels, tilesBounds } from './mosaicPyramid';

describe('the extent of a mosaic\'s tile pyramid', () => {
  const folders: Record<string, string[]> = {
    '/p/dom': ['17', '16', 'meta.json', '18', 'x'],
    '/p/dom/18': ['18_215540_99240.png', '18_215541_99241.png', '17_1_2.png', 'thumbs.db'],
    '/q/dom': ['3'],
    '/q/dom/3': [],
  };
  const list = async (folder: string) => folders[folder] ?? Promise.reject(new Error('no folder'));

  it('levels from the numbered folders; tiles of the deepest level', async () => {
    expect(pyramidLevels(folders['/p/dom'])).toEqual([16, 17, 18]);
    expect(levelTiles(18, folders['/p/dom/18'])).toEqual([[215540, 99240], [215541, 99241]]);
    expect(await pyramidExtent('/p/dom', list)).toEqual({ minimumLevel: 16, maximumLevel: 18, tiles: [[215540, 99240], [215541, 99241]] });
  });

  it('no levels or no tiles: nothing to show; a missing folder fails', async () => {
    expect(await pyramidExtent('/q/dom', list)).toBeNull();
    await expect(pyramidExtent('/none/dom', list)).rejects.toThrow();
  });

  it('bounds of web-mercator tiles, numbered from the north-west', () => {
    expect(tilesBounds(0, [[0, 0]]).map((v) => Math.round(v * 1e6) / 1e6)).toEqual([-180, -85.051129, 180, 85.051129]);
    const [west, south, east, north] = tilesBounds(18, [[215540, 99240], [215541, 99242]]);
    // the fixture's flight near 40° N, 116° E lies inside
    expect(west).toBeLessThan(116.0002);
    expect(east).toBeGreaterThan(116.0011);
    expect(south).toBeLessThan(40.0001);
    expect(north).toBeGreaterThan(40.0017);
  });
});
