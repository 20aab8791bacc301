// The copy screen's KML filtering: one entry per picked flight, its area, and its rows marked.
import type { FlightRecord, PosRow } from '../ipc/types';
import type { LonLat } from './geometry';
import { footprintFlags } from './footprint';
import { kmlRadius, mergeAreas, outerRings, outlineOf, widenedArea, type LabelledArea } from './kmlArea';
import { flattenRows } from './posRows';

export const AreaSource = { Automatic: 1, KmlFile: 2 } as const;

export interface KmlEntry {
  id: string;
  label: string;
  kmlRadius: number;
  radioValue: number;
  kmlFilePath: string;
  kmlRing: LonLat[] | null;
  rows: PosRow[];
}

export function kmlEntry(flight: FlightRecord, rows: PosRow[] = flattenRows(flight.posRecord)): KmlEntry {
  return { id: flight.id, label: flight.label, kmlRadius: kmlRadius(rows), radioValue: AreaSource.Automatic, kmlFilePath: '', kmlRing: null, rows };
}

export interface KmlResult {
  rows: Map<string, PosRow[]>; // flight id -> rows with `filter`
  counts: Map<string, { all: number; removed: number; remaining: number }>;
  areas: LabelledArea[];
}

export function applyKml(entries: KmlEntry[]): KmlResult {
  const areas: LabelledArea[] = [];
  for (const e of entries) {
    const outline = e.radioValue === AreaSource.KmlFile && e.kmlRing ? e.kmlRing : outlineOf(e.rows);
    const area = widenedArea(outline, Math.max(0, Number(e.kmlRadius) || 0));
    if (area) areas.push({ labels: [e.label], area });
  }
  const merged = mergeAreas(areas);
  const out: KmlResult = { rows: new Map(), counts: new Map(), areas: merged };
  for (const e of entries) {
    const area = merged.find((a) => a.labels.includes(e.label));
    const flags = area ? footprintFlags(e.rows, outerRings(area.area)) : e.rows.map(() => true);
    const rows = e.rows.map((r, i) => ({ ...r, filter: flags[i] }));
    const removed = flags.filter(Boolean).length;
    out.rows.set(e.id, rows);
    out.counts.set(e.id, { all: rows.length, removed, remaining: rows.length - removed });
  }
  return out;
}
