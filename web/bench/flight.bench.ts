// Run by hand: npx vitest bench --run bench/flight.bench.ts (from web/). The footprint test over
// 50,000 rows against a per-row loop of turf calls (destination of the cut, point in polygon).
import { bench, describe } from 'vitest';
import { booleanPointInPolygon, destination, point } from '@turf/turf';
import type { PosRow } from '../src/ipc/types';
import { footprintFlags, attitude } from '../src/flight/footprint';
import { widenedArea, outerRings } from '../src/flight/kmlArea';
import type { LonLat } from '../src/flight/geometry';

// 10,000 exposures of a five-lens camera: the five rows of one exposure share the position; the
// down view looks straight down, the others 45° out to the front, right, back and left.
const rows: PosRow[] = Array.from({ length: 50000 }, (_, i) => {
  const exposure = Math.floor(i / 5);
  const lens = i % 5;
  return {
    id: String(exposure + 1).padStart(5, '0'), camera: lens + 1, date: '', time: '',
    lon: 116 + (exposure % 100) * 1e-4, lat: 40 + Math.floor(exposure / 100) * 1e-4, abs_alt: 150, rlt_alt: 100, q: 50,
    yaw: [0, 90, 0, 180, 270][lens], pitch: lens === 2 ? -90 : -45, roll: 0,
  };
});
const outline: LonLat[] = [[116.002, 40.002], [116.008, 40.002], [116.008, 40.006], [116.002, 40.006]];
const area = widenedArea(outline, 30)!;
const rings = outerRings(area);

function turfLoop(): boolean[] {
  return rows.map((r) => {
    const { heading, pitch } = attitude(r);
    const height = Number(r.rlt_alt);
    const down = -Math.sin((pitch * Math.PI) / 180);
    if (down <= 0) return true;
    const reach = (height * Math.cos((pitch * Math.PI) / 180)) / down;
    const cut = destination(point([Number(r.lon), Number(r.lat)]), reach, heading, { units: 'meters' });
    return !booleanPointInPolygon(cut, area);
  });
}

describe('footprint test, 50,000 rows', () => {
  bench('plane cut, area taken into the plane once', () => {
    footprintFlags(rows, rings);
  }, { iterations: 10 });
  bench('per-row turf loop', () => {
    turfLoop();
  }, { iterations: 10 });
});
