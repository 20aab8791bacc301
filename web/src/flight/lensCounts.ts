// Per lens of a flight: POS rows read and the rows whose photo was found. A row that could not be
// read is no POS of its photo: the lens then shows one photo more than POS rows.
import type { FlightRecord } from '../ipc/types';
import { LENS_LETTERS } from './lenses';
import { readableRows } from './posRows';

export interface LensCount {
  camera: number;
  group: string;
  pos: number;
  photos: number;
  mismatch: boolean;
}

export function lensCounts(flight: FlightRecord): LensCount[] {
  return (flight.posRecord ?? []).map((rows) => {
    const camera = Number(rows[0]?.camera);
    const photos = rows.filter((r) => r.includes === true).length;
    const pos = readableRows(rows).length;
    return { camera, group: LENS_LETTERS[camera - 1] ?? String(camera), pos, photos, mismatch: photos !== pos };
  });
}

// Any lens of any flight whose photo count differs from its POS count.
export const anyMismatch = (flights: FlightRecord[]) => flights.some((f) => lensCounts(f).some((c) => c.mismatch));
