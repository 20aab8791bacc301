// The rows and records a copy sends to the back end.
import type { FlightRecord, JsonObject, LanguageCode, PosRow } from '../ipc/types';
import { CopyState, TabKind } from '../ipc/types';
import { joinPath } from '../ipc/paths';
import { photoGroupName } from './lenses';
import { flattenRows } from './posRows';
import { storedRecord } from './storedRecord';

const numberOr = (v: unknown, fallback: number | null) => {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : fallback;
};

export interface CopyTarget {
  target: string; // the chosen folder
  name: string; // the flight's folder name there (the label after the clash rule)
  newId: string;
  lang: LanguageCode;
}

// One row of table pos_info for a POS row; `filter` as decided by the ground and KML filters.
export function copyRow(row: PosRow, to: CopyTarget, filter: boolean): JsonObject {
  const group = photoGroupName(Number(row.camera), to.lang);
  const xRoll = numberOr(row.x_roll, 0) as number;
  return {
    ...row,
    row_id: row.id,
    group_name: row.group,
    flight_id: to.newId,
    x_pitch: numberOr(row.x_pitch, 0),
    x_roll: xRoll,
    x_yaw: numberOr(row.x_yaw, 0),
    yaw: numberOr(row.yaw, 0),
    pitch: numberOr(row.pitch, 0),
    roll: numberOr(row.roll, 0),
    x_roll_cc: -xRoll,
    photogroup_name: group,
    directory: joinPath(to.target, to.name, group),
    copy: false,
    filter,
  };
}

// The new local record of a picked camera flight.
export function copiedRecord(picked: FlightRecord, to: CopyTarget, camera: { sn: string; model: string }, drone: string): FlightRecord {
  const { photos: _p, posRecord: _r, ...rest } = storedRecord(picked);
  return {
    ...rest,
    tabModuleType: TabKind.Local,
    // A flight copied under label(n) is that flight from now on: its list entry, its POS file name.
    label: to.name,
    id: to.newId,
    sn: camera.sn,
    model: camera.model,
    drone,
    copyState: CopyState.Running,
    path: joinPath(to.target, to.name),
    usbDisk: picked.usbDisk,
  };
}

export const allRows = (flight: FlightRecord): PosRow[] => flattenRows(flight.posRecord);

// The target without its one trailing separator.
export const trimTarget = (target: string) => target.replace(/[\\/]$/, '');
