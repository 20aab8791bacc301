// Ground heights from the viewer's current terrain provider, for the route generators.

import type { HeightSampler } from '../../wayline/surface';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

const FIXED_LEVEL = 12;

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

// Heights of a loaded 3-D tile set (AccurateSurface, Vertical): the most detailed level under each point.
export function tilesetHeights(viewer: AnyCesium): TerrainHeights {
  const sample: HeightSampler = async (points) => {
    const C = (globalThis as { Cesium?: AnyCesium }).Cesium;
    const positions = points.map(([lon, lat]) => C.Cartographic.fromDegrees(lon, lat));
    const sampled = await viewer.scene.sampleHeightMostDetailed(positions);
    return sampled.map((c: { height?: number }) => (Number.isFinite(c?.height) ? (c.height as number) : 0));
  };
  return { sample, aboveGround: true };
}
