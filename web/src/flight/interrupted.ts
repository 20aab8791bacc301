// Copies that were interrupted: local flights in copy state Interrupt that belong to a flight of the
// connected camera.
import type { FlightRecord } from '../ipc/types';
import { CopyState } from '../ipc/types';
import { storedRecord } from './storedRecord';

export interface InterruptedMatch {
  local: FlightRecord;
  camera: FlightRecord;
}

// Local flights of the camera with serial `sn` whose label contains a camera flight's label and
// whose createTime equals it.
export function matchInterrupted(abnormal: FlightRecord[], cameraFlights: FlightRecord[], sn: string | undefined): InterruptedMatch[] {
  if (!sn) return [];
  const out: InterruptedMatch[] = [];
  for (const local of abnormal) {
    if (String(local.sn ?? '') !== sn) continue;
    const camera = cameraFlights.find((c) => c.label !== '' && String(local.label).includes(c.label) && Number(local.createTime) === Number(c.createTime));
    if (camera) out.push({ local, camera });
  }
  return out;
}

// The interrupted flights once a continue of `taken` was refused: they are offered again, each once
// (the back end may already have listed them again).
export function offeredAgain(abnormal: FlightRecord[], taken: FlightRecord[]): FlightRecord[] {
  const listed = new Set(abnormal.map((f) => f.id));
  return [...abnormal, ...taken.filter((f) => !listed.has(f.id))];
}

// The record a resumed copy sends: the camera flight's disks and raw photos, no rows, copy state
// Running. The raw photos are the camera's, as the first copy took them: the local flight's are
// what its folder holds, which misses those not copied yet and may name a killed copy's temporary.
export function resumedRecord(match: InterruptedMatch): FlightRecord {
  const { posRecord: _r, filterPhotos: _f, rawPhotos: _w, ...rest } = storedRecord(match.local);
  return { ...rest, usbDisk: match.camera.usbDisk, rawPhotos: match.camera.rawPhotos ?? [], copyState: CopyState.Running };
}
