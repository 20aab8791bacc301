// The ground height under the mouse, shown only where it is known. On the plain ellipsoid (no
// terrain service) the ground is the ellipsoid: 0 m. On terrain the height is read from the tile
// drawn under the mouse, and a coarse tile (seen from far) is a mesh of chords far under the real
// ground (thousands of metres): its height counts only when the tile's geometric error is within
// HEIGHT_TOLERANCE.

export const HEIGHT_TOLERANCE = 10; // m

// A tile of the globe's quadtree as the globe library keeps it (radians; children made only once
// the tile was refined, the mesh only once it was drawn).
export interface SurfaceTile {
  level: number;
  rectangle: { west: number; south: number; east: number; north: number };
  data?: { renderedMesh?: unknown };
  _southwestChild?: SurfaceTile;
  _southeastChild?: SurfaceTile;
  _northwestChild?: SurfaceTile;
  _northeastChild?: SurfaceTile;
}

const contains = (tile: SurfaceTile | undefined, lon: number, lat: number): tile is SurfaceTile =>
  !!tile && lon >= tile.rectangle.west && lon <= tile.rectangle.east && lat >= tile.rectangle.south && lat <= tile.rectangle.north;

// The level of the deepest drawn tile under a point (the one the globe reads heights from), null
// when no drawn tile holds it.
export function drawnLevelAt(levelZero: SurfaceTile[], lon: number, lat: number): number | null {
  let tile: SurfaceTile | undefined = levelZero.find((t) => contains(t, lon, lat));
  let level: number | null = null;
  while (tile) {
    if (tile.data?.renderedMesh) level = tile.level;
    const children: (SurfaceTile | undefined)[] = [tile._southwestChild, tile._southeastChild, tile._northwestChild, tile._northeastChild];
    tile = children.find((c) => contains(c, lon, lat));
  }
  return level;
}

export interface HeightSource {
  ellipsoid: boolean; // the plain ellipsoid, no terrain service
  meshError: number | null; // the geometric error (m) of the drawn tile, null without one
  meshHeight: number | undefined; // the height the drawn tile gives
}

export function knownHeight({ ellipsoid, meshError, meshHeight }: HeightSource): number | null {
  if (ellipsoid) return 0;
  if (meshError === null || meshError > HEIGHT_TOLERANCE || !Number.isFinite(meshHeight)) return null;
  return meshHeight as number;
}
