// A copy from the camera, as started once the copy settings are confirmed: rows and records for the
// back end, then the calls in order.
import type { FlightRecord, JsonObject, LanguageCode, PosRow } from '../ipc/types';
import { joinPath } from '../ipc/paths';
import { allRows, copiedRecord, copyRow, trimTarget } from './copyRows';
import { groundFlags, referenceRow } from './groundFilter';

export interface CopyPlan {
  flights: FlightRecord[];
  names: Map<string, string>; // label -> folder name in the target (after the clash rule)
  target: string;
  groundFilter: boolean;
  kmlRows: Map<string, PosRow[]> | null; // flight id -> its rows with the KML `filter`, when filtering
  createMrk: boolean;
  timeOffset: number; // seconds
  drone: string;
  camera: { sn: string; model: string };
  lang: LanguageCode;
  now: number;
}

export interface MrkFlight {
  path: string;
  label: string;
  id: string;
  src: string;
}

export interface BuiltCopy {
  rows: JsonObject[];
  records: FlightRecord[];
  mrk: MrkFlight[];
  logs: string[];
}

export function buildCopy(plan: CopyPlan): BuiltCopy {
  const target = trimTarget(plan.target);
  const out: BuiltCopy = { rows: [], records: [], mrk: [], logs: [] };
  for (const flight of plan.flights) {
    const name = plan.names.get(flight.label) ?? flight.label;
    const newId = `1-${name}-${plan.now}`;
    const kml = plan.kmlRows?.get(flight.id);
    const rows = kml ?? allRows(flight);
    let ground = rows.map(() => false);
    if (plan.groundFilter && rows.length > 0) {
      out.logs.push('过滤地面照片');
      const ref = referenceRow(rows);
      if (ref) {
        out.logs.push(`第一组pos数据(ID: ${ref.id}, 经度：${ref.lon}, 纬度：${ref.lat}, 高度：${ref.abs_alt})`);
        ground = groundFlags(rows, ref);
      }
    }
    const to = { target, name, newId, lang: plan.lang };
    rows.forEach((row, i) => out.rows.push(copyRow(row, to, ground[i] || (kml ? row.filter === true : false))));
    out.records.push(copiedRecord(flight, to, plan.camera, plan.drone));
    out.mrk.push({ path: joinPath(target, name), label: name, id: flight.id, src: flight.path });
  }
  return out;
}

export interface CopyBackEnd {
  addCopyingPhotos(record: JsonObject[]): Promise<unknown>;
  saveFlight(flights: JsonObject[]): Promise<unknown>;
  handleFlightByFile(newFlights: JsonObject[]): Promise<unknown>;
  createMrkFile(offset: number, flights: MrkFlight[]): Promise<unknown>;
}

// The calls in order; the first failure ends the run and is returned.
export async function runCopy(built: BuiltCopy, plan: Pick<CopyPlan, 'createMrk' | 'timeOffset'>, api: CopyBackEnd): Promise<void> {
  await api.addCopyingPhotos(built.rows);
  await api.saveFlight(built.records);
  await api.handleFlightByFile(built.records);
  if (plan.createMrk) await api.createMrkFile(plan.timeOffset, built.mrk);
}
