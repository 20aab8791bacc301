// Ground photos: rows taken near the first exposure's spot on the ground before take-off.
import type { PosRow } from '../ipc/types';
import { isReadable, readableRows } from './posRows';

const EARTH_RADIUS = 6371008.8;
const rad = (deg: number) => (deg * Math.PI) / 180;

export function horizontalDistance(a: { lon: number; lat: number }, b: { lon: number; lat: number }): number {
  const dLat = rad(b.lat - a.lat);
  const dLon = rad(b.lon - a.lon);
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(rad(a.lat)) * Math.cos(rad(b.lat)) * Math.sin(dLon / 2) ** 2;
  return 2 * EARTH_RADIUS * Math.asin(Math.min(1, Math.sqrt(h)));
}

// Among the rows that were read: the row whose id is 1, 2, 3, ... zero-padded to the width of the
// first one's id, the first found; else the first one. None when no row was read.
export function referenceRow(rows: PosRow[]): PosRow | undefined {
  const read = readableRows(rows);
  if (read.length === 0) return undefined;
  const width = String(read[0].id ?? '').length;
  const byId = new Map(read.map((r) => [String(r.id), r] as const));
  for (let k = 1; k <= read.length; k++) {
    const found = byId.get(String(k).padStart(width, '0'));
    if (found) return found;
  }
  return read[0];
}

export const GROUND_RADIUS_M = 10;

// `filter` of each row: true when it lies within 10 m of the reference, horizontally and in space;
// a row that was not read lies nowhere.
export function groundFlags(rows: PosRow[], reference: PosRow): boolean[] {
  const ref = { lon: Number(reference.lon), lat: Number(reference.lat) };
  const refAlt = Number(reference.abs_alt) || 0;
  return rows.map((r) => {
    if (!isReadable(r)) return false;
    const h = horizontalDistance(ref, { lon: Number(r.lon), lat: Number(r.lat) });
    if (!(h < GROUND_RADIUS_M)) return false;
    const dz = (Number(r.abs_alt) || 0) - refAlt;
    return Math.hypot(h, dz) < GROUND_RADIUS_M;
  });
}
