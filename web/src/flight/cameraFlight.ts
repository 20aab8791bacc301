// The camera flight built from a `readFlightFiles` payload: [disk entries, POS rows, raw photos].
import type { DiskEntry, FlightRecord, PosRow } from '../ipc/types';
import { TabKind } from '../ipc/types';
import { boundingRing, convexHull, ringAreaM2 } from './geometry';
import { parseFlightDate } from './flightDate';
import { groupByCamera, hasFullPosition, lonLat, readableRows } from './posRows';
import { cameraModeOf } from './cameraMode';
import { mountHolding } from './mounts';

export class FlightPayloadError extends Error {}

// Month, day, "_F" and the first run of digits of the folder below the mount point of the camera
// disk holding it (the longest of `mounts` that prefixes it), padded to three digits.
export function flightLabel(month: string, day: string, folder: string, mounts: string[] = []): string {
  const below = folder.slice((mountHolding(folder, mounts) ?? '').length);
  const digits = /\d+/.exec(below);
  if (!digits) throw new FlightPayloadError(`no flight number in the folder path ${folder}`);
  return `${month}${day}_F${digits[0].padStart(3, '0')}`;
}

// The number after "_F" of a label, for the camera list's order.
export function flightNumber(label: string): number {
  const m = /_F(\d+)/.exec(label);
  return m ? Number(m[1]) : -1;
}

function asList<T>(value: unknown, what: string): T[] {
  if (!Array.isArray(value)) throw new FlightPayloadError(`${what} is not a list`);
  return value.filter((v) => typeof v === 'object' && v !== null) as T[];
}

export function buildCameraFlight(payload: unknown, defaultCameraMode: number, now = Date.now(), mounts: string[] = []): FlightRecord {
  if (!Array.isArray(payload) || payload.length < 3) {
    throw new FlightPayloadError('the flight files are not [disks, POS rows, raw photos]');
  }
  const disks = asList<DiskEntry>(payload[0], 'the disk list');
  const rows = asList<PosRow>(payload[1], 'the POS rows');
  const rawPhotos = Array.isArray(payload[2]) ? payload[2].filter((p): p is string => typeof p === 'string') : [];
  const main = disks.find((d) => Number(d.camera) === 0);
  if (!main || typeof main.path !== 'string') throw new FlightPayloadError('no disk entry of camera 0');
  const folder = main.path;

  // The date comes from a row that was read: a kept unreadable row has none.
  const reference = readableRows(rows).find((r) => r.id === '00001' || Number(r.camera) === 3);
  const date = parseFlightDate(reference?.date, reference?.time);
  const label = flightLabel(date.month, date.day, folder, mounts);

  const usable = rows.filter(hasFullPosition).map(lonLat);
  const poly = usable.length > 0 ? convexHull(usable) : [];
  const posRecord = groupByCamera(rows);
  return {
    id: `0-${label}-${now}`,
    label,
    path: folder,
    tabModuleType: TabKind.Camera,
    createTime: date.createTime,
    dateTime: date.dateTime,
    size: disks.reduce((sum, d) => sum + (Number(d.size) || 0), 0),
    photoNumber: rows.length,
    photos: rows.filter((r) => r.includes === true && typeof r.path === 'string').map((r) => r.path as string),
    posRecord,
    cameraMode: cameraModeOf(posRecord.length, defaultCameraMode),
    usbDisk: disks,
    rawPhotos,
    area: poly.length > 2 ? ringAreaM2(poly) : 0,
    poly,
    rectangle: boundingRing(usable),
  };
}

// Camera list order: highest flight number first.
export function sortCameraFlights(flights: FlightRecord[]): FlightRecord[] {
  return [...flights].sort((a, b) => flightNumber(b.label) - flightNumber(a.label));
}
