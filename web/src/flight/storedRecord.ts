// A flight record as the back end stores it: the rectangle as Earth-centred x, y, z (height 0) of
// its five corners in one flat list, and none of the members the screens add.
import type { FlightRecord } from '../ipc/types';
import { toEcef } from './footprint';

export function storedRectangle(rectangle: unknown): number[] | undefined {
  if (!Array.isArray(rectangle)) return undefined;
  if (rectangle.every((v) => typeof v === 'number')) return rectangle as number[];
  const out: number[] = [];
  for (const corner of rectangle) {
    if (!Array.isArray(corner) || corner.length < 2) return undefined;
    out.push(...toEcef(Number(corner[0]), Number(corner[1]), 0));
  }
  return out;
}

export function storedRecord(flight: FlightRecord): FlightRecord {
  const { isActive: _a, show: _s, color: _c, rectangle, ...rest } = flight;
  const flat = storedRectangle(rectangle);
  return { ...rest, ...(flat ? { rectangle: flat as never } : {}) };
}
