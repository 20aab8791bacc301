// Run by hand: npx vitest bench --run bench/route.bench.ts (from web/).
import { bench, describe } from 'vitest';
import { loadUndulation } from '../src/wayline/geoid';
import { parallelLines } from '../src/wayline/parallel';
import { MissionType, routeFiles } from '../src/wayline/routeFile';
import { destination, type LonLat } from '../src/wayline/sphere';
import { surfaceLines } from '../src/wayline/surface';

const c: LonLat = [110, 30];
const half = Math.sqrt(10e6) / 2;
const square: LonLat[] = [225, 135, 45, 315].map((b) => destination(c, half * Math.SQRT2, b));
const ground = async (points: LonLat[]) => points.map(([lon, lat]) => 100 + 80 * Math.sin(lon * 500) * Math.cos(lat * 700));
const camera = { cameraModel: 'NORVAT587PRO', focalLength: 40, sensorWidth: 35.9, sensorHeight: 24, pixelWidth: 8192, pixelHeight: 5460 };
const undulation = await loadUndulation();
const points = Array.from({ length: 10000 }, (_, i) => [110 + (i % 100) * 1e-4, 30 + Math.floor(i / 100) * 1e-4, 150] as [number, number, number]);

describe('route planning', () => {
  bench('surface lines on 10 km², 5 m apart, samples every 5 m', async () => {
    await surfaceLines(parallelLines(square, 5, 0), 5, 100, ground);
  }, { iterations: 3 });
  bench('route files of 10,000 waypoints with the geoid, split at 300', () => {
    routeFiles('bench', { author: 'a', iconHref: 'h', createTime: 0, missionType: MissionType.Mapping, camera, height: 150,
      speed: 10, correctHight: 0, pitch: -90, cameraSpacing: 12, points }, 300, undulation);
  }, { iterations: 5 });
});
