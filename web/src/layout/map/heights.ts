// Ground heights from the viewer's current terrain provider, for the route generators.

import type { HeightSampler } from '../../wayline/surface';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

const FIXED_LEVEL = 12;
const TILESET_WAIT_MS = 60000;
// a tile-set height counts where it stands this far above the terrain (m)
const MODEL_MARGIN = 0.5;

export interface TerrainHeights {
  sample: HeightSampler;
  aboveGround: boolean; // false on the plain ellipsoid: heights are not above the real ground
}

export function terrainHeights(C: AnyCesium, viewer: AnyCesium): TerrainHeights {
  const provider = viewer.terrainProvider;
  const ellipsoid = provider instanceof C.EllipsoidTerrainProvider;
  const sample: HeightSampler = async (points) => {
    const positions = points.map(([lon, lat]) => C.Cartographic.fromDegrees(lon, lat));
    // Providers without tile availability (the ellipsoid, height maps) only answer at a fixed level.
    const sampled = provider.availability
      ? await C.sampleTerrainMostDetailed(provider, positions)
      : await C.sampleTerrain(provider, FIXED_LEVEL, positions);
    return sampled.map((c: { height?: number }) => (Number.isFinite(c.height) ? (c.height as number) : 0));
  };
  return { sample, aboveGround: !ellipsoid };
}

// Heights of a loaded 3-D tile set (AccurateSurface, Vertical): the most detailed level under each
// point, the terrain where the model is not.
export function tilesetHeights(C: AnyCesium, viewer: AnyCesium): TerrainHeights {
  const sample: HeightSampler = async (points) => {
    const positions = points.map(([lon, lat]) => C.Cartographic.fromDegrees(lon, lat));
    // a tile that never loads would keep the query waiting: it gives up after a while
    let timer: ReturnType<typeof setTimeout> | undefined;
    const sampled = await Promise.race([
      viewer.scene.sampleHeightMostDetailed(positions),
      new Promise<never>((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the 3-D tile set gave no heights within ${TILESET_WAIT_MS / 1000} s`)), TILESET_WAIT_MS);
      }),
    ]).finally(() => clearTimeout(timer));
    // off the model the pick meets the globe, whose depth there is too coarse: the terrain answers
    const terrain = await terrainHeights(C, viewer).sample(points);
    return sampled.map((c: { height?: number }, i: number) => (Number.isFinite(c?.height) && (c.height as number) > terrain[i] + MODEL_MARGIN ? (c.height as number) : terrain[i]));
  };
  return { sample, aboveGround: true };
}
