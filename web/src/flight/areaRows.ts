// The rows of a multi-disk camera's flight under the KML area filter: the position calculator's rows
// stand for the flight's rows. A row of the flight that was not read is not among them (the
// calculator's line of it does not read either), so it is kept in its place among its lens's rows,
// with its reason, unless a calculated row carries its photo: its photo is then still named as never
// copied instead of being forgotten.
import type { FlightRecord, PosRow } from '../ipc/types';
import { groupByCamera, isReadable } from './posRows';

export function areaRows(flight: FlightRecord, calculated: PosRow[]): PosRow[][] {
  const carried = new Set(calculated.map((r) => r.path).filter((p) => typeof p === 'string' && p !== ''));
  const lenses = new Map<number, PosRow[]>();
  for (const group of groupByCamera(calculated)) lenses.set(Number(group[0].camera), group);
  for (const group of flight.posRecord ?? []) {
    group.forEach((row, place) => {
      if (isReadable(row) || (typeof row.path === 'string' && carried.has(row.path))) return;
      const lens = Number(row.camera);
      const rows = lenses.get(lens) ?? [];
      rows.splice(Math.min(place, rows.length), 0, row);
      lenses.set(lens, rows);
    });
  }
  return [...lenses.keys()].sort((a, b) => a - b).map((lens) => lenses.get(lens) as PosRow[]);
}
