// The flights' POS rows as points on the globe, kept per flight: a redraw touches only the flights
// that came, went, or changed their rows, colour or visibility, and new points are added a budget
// at a time so that no frame carries tens of thousands of them. Points go to the sink in batches
// (one batch: points of one flight, made once and never grown).
import type { FlightRecord, PosRow } from '../../ipc/types';
import { flattenRows } from '../../flight/posRows';

export interface PointSink<H> {
  add(points: [number, number][], colour: string): H;
  remove(batch: H): void;
}

interface Drawn<H> {
  posRecord: unknown;
  colour: string;
  rows: PosRow[];
  next: number; // rows before this one are drawn
  handles: H[];
}

export const DEFAULT_COLOUR = 'gold';

export class FlightPointLayer<H> {
  private drawn = new Map<string, Drawn<H>>();

  constructor(private readonly sink: PointSink<H>, private readonly budget: number) {}

  // The flights on the map from now on (hidden ones, `show` false, leave it). Answers whether
  // points are still to be added (by `step`).
  set(flights: FlightRecord[]): boolean {
    const wanted = new Map<string, FlightRecord>();
    for (const f of flights) if (f.show !== false) wanted.set(String(f.id), f);
    for (const [id, d] of this.drawn) {
      const f = wanted.get(id);
      if (!f || f.posRecord !== d.posRecord || (f.color ?? DEFAULT_COLOUR) !== d.colour) {
        for (const h of d.handles) this.sink.remove(h);
        this.drawn.delete(id);
      }
    }
    for (const [id, f] of wanted) {
      if (this.drawn.has(id)) continue;
      this.drawn.set(id, { posRecord: f.posRecord, colour: f.color ?? DEFAULT_COLOUR, rows: flattenRows(f.posRecord), next: 0, handles: [] });
    }
    return this.pending();
  }

  // Adds up to the budget of points; answers whether more remain.
  step(): boolean {
    let left = this.budget;
    for (const d of this.drawn.values()) {
      if (d.next >= d.rows.length) continue;
      const batch: [number, number][] = [];
      while (left > 0 && d.next < d.rows.length) {
        const row = d.rows[d.next++];
        left--;
        if (row.lon && row.lat) batch.push([Number(row.lon), Number(row.lat)]);
      }
      if (batch.length > 0) d.handles.push(this.sink.add(batch, d.colour));
      if (left === 0) break;
    }
    return this.pending();
  }

  private pending(): boolean {
    for (const d of this.drawn.values()) if (d.next < d.rows.length) return true;
    return false;
  }
}
