// The extent of a mosaic's 2-D output, from its folder listings: "dom/<z>/<z>_<x>_<y>.png" tiles,
// web-mercator, numbered from the north-west. The deepest level says where the mosaic is: the
// imagery layer asks only for tiles over those, at every level from the shallowest to the deepest.

export interface PyramidExtent {
  minimumLevel: number;
  maximumLevel: number;
  // The deepest level's tiles, as [x, y].
  tiles: [number, number][];
}

// The level folders that are plain numbers, shallowest first.
export function pyramidLevels(entries: string[]): number[] {
  return entries.filter((e) => /^\d{1,2}$/.test(e)).map(Number).sort((a, b) => a - b);
}

// The tiles of level `z` among a level folder's entries.
export function levelTiles(z: number, entries: string[]): [number, number][] {
  const tiles: [number, number][] = [];
  const pattern = new RegExp(`^${z}_(\\d+)_(\\d+)\\.png$`, 'i');
  for (const e of entries) {
    const m = pattern.exec(e);
    if (m) tiles.push([Number(m[1]), Number(m[2])]);
  }
  return tiles;
}

export async function pyramidExtent(domFolder: string, list: (folder: string) => Promise<string[]>): Promise<PyramidExtent | null> {
  const levels = pyramidLevels(await list(domFolder));
  if (levels.length === 0) return null;
  const deepest = levels[levels.length - 1];
  const tiles = levelTiles(deepest, await list(`${domFolder}/${deepest}`));
  if (tiles.length === 0) return null;
  return { minimumLevel: levels[0], maximumLevel: deepest, tiles };
}

// The bounding box [west, south, east, north] in degrees of web-mercator tiles of level z.
export function tilesBounds(z: number, tiles: [number, number][]): [number, number, number, number] {
  const n = 2 ** z;
  const lon = (x: number) => (x / n) * 360 - 180;
  const lat = (y: number) => (Math.atan(Math.sinh(Math.PI * (1 - (2 * y) / n))) * 180) / Math.PI;
  const xs = tiles.map(([x]) => x);
  const ys = tiles.map(([, y]) => y);
  return [lon(Math.min(...xs)), lat(Math.max(...ys) + 1), lon(Math.max(...xs) + 1), lat(Math.min(...ys))];
}
