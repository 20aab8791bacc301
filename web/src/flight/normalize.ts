// Local flights as read from the back end or announced by the import event, made ready to draw.
import type { FlightRecord } from '../ipc/types';
import { convexHull, ringAreaM2 } from './geometry';
import { flattenRows, groupByCamera, isUsableLocalRow, lonLat } from './posRows';

export const FLIGHT_COLOURS = [
  'mediumseagreen', 'gold', 'orange', 'navajowhite', 'lightpink',
  'aqua', 'cornsilk', 'blue', 'greenyellow', 'lavender',
] as const;

export class ColourCycle {
  private next = 0;
  take(): string {
    const colour = FLIGHT_COLOURS[this.next % FLIGHT_COLOURS.length];
    this.next++;
    return colour;
  }
}

export function normalizeLocalFlight(flight: FlightRecord, colours: ColourCycle): FlightRecord {
  const out: FlightRecord = { ...flight, isActive: false, show: true, area: 0, poly: [] };
  const rows = flattenRows(flight.posRecord);
  if (rows.length > 0) {
    const usable = rows.filter(isUsableLocalRow);
    out.posRecord = groupByCamera(rows);
    if (usable.length > 0) {
      out.poly = convexHull(usable.map(lonLat));
      out.area = ringAreaM2(out.poly) / 1e6;
    }
  }
  out.color = colours.take();
  return out;
}
