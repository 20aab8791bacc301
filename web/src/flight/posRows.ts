// POS rows of a flight: grouping by camera and the rows that can be placed on the map.
import type { PosRow } from '../ipc/types';
import type { LonLat } from './geometry';

const nonZero = (v: unknown) => typeof v === 'number' && Number.isFinite(v) && v !== 0;

// A row the back end could not read holds only its place among its lens's rows (and its lens, and
// its Id and group where they read): no position, date or time of its own, never a reference.
export const isReadable = (row: PosRow): boolean => row.unreadable === undefined || row.unreadable === null;

export const readableRows = (rows: PosRow[]): PosRow[] => rows.filter(isReadable);

// A row with a real position: longitude, latitude, absolute and relative altitude and quality set.
export function hasFullPosition(row: PosRow): boolean {
  return isReadable(row) && nonZero(row.lon) && nonZero(row.lat) && nonZero(row.abs_alt) && nonZero(row.rlt_alt) && nonZero(row.q);
}

// Rows of a stored local flight: kept rows, and filtered rows whose position is all set.
export function isUsableLocalRow(row: PosRow): boolean {
  if (!isReadable(row)) return false;
  if (row.filter === false || row.filter === undefined) return true;
  return nonZero(row.lon) && nonZero(row.lat) && nonZero(row.abs_alt) && nonZero(row.q);
}

// posRecord may arrive flat or already grouped by camera.
export function flattenRows(posRecord: unknown): PosRow[] {
  if (!Array.isArray(posRecord)) return [];
  const out: PosRow[] = [];
  for (const item of posRecord) {
    if (Array.isArray(item)) {
      for (const row of item) if (isRow(row)) out.push(row);
    } else if (isRow(item)) {
      out.push(item);
    }
  }
  return out;
}

function isRow(value: unknown): value is PosRow {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// One list per camera number 1 to 5, in that order, empty groups dropped.
export function groupByCamera(rows: PosRow[]): PosRow[][] {
  const groups: PosRow[][] = [];
  for (let camera = 1; camera <= 5; camera++) {
    const group = rows.filter((r) => Number(r.camera) === camera);
    if (group.length > 0) groups.push(group);
  }
  return groups;
}

export const lonLat = (row: PosRow): LonLat => [Number(row.lon), Number(row.lat)];
