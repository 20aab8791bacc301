// Median times (ms) of the route generator and writer steps that bench/web/route compares with
// Python: run by hand, `npx vite-node bench/routeTimes.ts` (from web/), prints one JSON line.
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
const points = Array.from({ length: 10000 }, (_, i) => [110 + (i % 100) * 1e-4, 30 + Math.floor(i / 100) * 1e-4, 150] as [number, number, number]);

// One untimed run first on both sides (here it compiles the code), then the median of `runs`.
async function median(runs: number, step: () => Promise<unknown> | unknown): Promise<number> {
  await step();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await step();
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}

const surface = await median(5, () => surfaceLines(parallelLines(square, 5, 0), 5, 100, ground));
const writer = await median(7, async () => {
  const undulation = await loadUndulation(); // the model is loaded once per export
  return routeFiles('bench', { author: 'a', iconHref: 'h', createTime: 0, missionType: MissionType.Mapping, camera, height: 150,
    speed: 10, correctHight: 0, pitch: -90, cameraSpacing: 12, points }, 300, undulation);
});
console.log(JSON.stringify({ surface, writer }));
