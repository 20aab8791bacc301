// Per lens of a flight: POS rows and the rows whose photo was found.
import type { FlightRecord } from '../ipc/types';
import { LENS_LETTERS } from './lenses';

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
    return { camera, group: LENS_LETTERS[camera - 1] ?? String(camera), pos: rows.length, photos, mismatch: photos !== rows.length };
  });
}

// Any lens of any flight whose photo count differs from its POS count.
export const anyMismatch = (flights: FlightRecord[]) => flights.some((f) => lensCounts(f).some((c) => c.mismatch));
