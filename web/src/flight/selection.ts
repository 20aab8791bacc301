// One selected flight over all lists (Camera and Local): choosing a flight in one list takes the
// selection from every other flight, in its own list and in the others.
import type { FlightRecord } from '../ipc/types';

export function selectOnly(lists: FlightRecord[][], chosen: FlightRecord): void {
  for (const list of lists) {
    for (const f of list) {
      const active = f === chosen || f.id === chosen.id;
      // Only changed flights are written: each write redraws the item that shows it.
      if ((f.isActive === true) !== active) f.isActive = active;
    }
  }
}
