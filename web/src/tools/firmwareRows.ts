// The firmware rows of the camera information dialog: installed and offered versions, which rows
// show, and the action each offers.
import { installedCameraVersion, isNewer } from './version';
import type { FirmwareVersions } from '../service/api';

// Download kinds of the rows: camera, main control, pitch gimbal, yaw gimbal, system.
export const FirmwareKind = { Camera: 0, Main: 1, Pitch: 2, Yaw: 3, Lens: 4, System: 5 } as const;
export const FIRMWARE_ROWS = [0, 1, 2, 3, 5] as const;
export type FirmwareRowKind = (typeof FIRMWARE_ROWS)[number];

export const MULTI_DISK_MODELS = ['NORVAN795PRO', 'NORVAR836PRO', 'NORVAT913PRO', 'NORVAW152PRO'];
const SYSTEM_WITHOUT_GIMBALS = 'NORVAW152PRO';
// Models whose system image keeps its own file name on the camera.
export const OWN_NAME_SYSTEM_MODELS = ['NORVAR836PRO', 'NORVAT913PRO', 'NORVAW152PRO'];

export type Versions = Record<FirmwareRowKind, string>;

const zeros = (): Versions => ({ 0: '0', 1: '0', 2: '0', 3: '0', 5: '0' });
const text = (v: unknown): string => (typeof v === 'string' && v.trim() !== '' ? v.trim() : '0');
const member = (o: unknown, key: string): unknown =>
  typeof o === 'object' && o !== null ? (o as Record<string, unknown>)[key] : undefined;

export interface CameraDetails {
  norva_info?: Record<string, unknown> | null;
  firmware_info?: Record<string, unknown> | null;
}

// Installed versions from the camera information. The main control's text (`firmware`) is the
// system row's on the multi-disk models; NORVAW152PRO reports its system version of its own.
export function installedVersions(details: CameraDetails): Versions {
  const info = details.norva_info ?? {};
  const fw = details.firmware_info ?? {};
  const model = String(info.model ?? '');
  const v = zeros();
  v[0] = installedCameraVersion(member(member(fw, 'CameraVersion'), 'X'));
  v[2] = text(member(member(fw, 'GimbalVersion'), 'Pitch'));
  v[3] = text(member(member(fw, 'GimbalVersion'), 'Yaw'));
  if (model === SYSTEM_WITHOUT_GIMBALS) v[5] = text(member(member(fw, 'SystemVersion'), 'Sys'));
  else if (MULTI_DISK_MODELS.includes(model)) v[5] = text(info.firmware);
  else v[1] = text(info.firmware);
  return v;
}

export function offeredVersions(answer: Partial<FirmwareVersions> | null | undefined): Versions {
  const v = zeros();
  if (!answer) return v;
  v[0] = text(answer.cameraFirmware);
  v[1] = text(answer.mainFirmware);
  v[2] = text(answer.pitchFirmware);
  v[3] = text(answer.yawFirmware);
  v[5] = text(answer.systemFirmware);
  return v;
}

export function visibleRows(model: string): FirmwareRowKind[] {
  if (model === SYSTEM_WITHOUT_GIMBALS) return [0, 1, 5];
  if (MULTI_DISK_MODELS.includes(model)) return [0, 2, 3, 5];
  return [0, 1, 2, 3];
}

export type RowAction = 'Update' | 'Latest';
export function rowAction(installed: string, offered: string): RowAction {
  return isNewer(offered, installed) ? 'Update' : 'Latest';
}

// What is known of the offered versions of the connected camera: nothing yet (no camera), being
// asked, the service's answer, or a failed query, which says nothing about what is newest.
export type Offered =
  | { state: 'none' }
  | { state: 'fetching' }
  | { state: 'fetched'; versions: Versions }
  | { state: 'failed'; error: string };

// The offered version a row shows: only an answer gives one.
export function offeredText(offered: Offered, kind: FirmwareRowKind): string | null {
  return offered.state === 'fetched' ? offered.versions[kind] : null;
}

// The action a row offers; null when the offered versions are not known.
export function offeredAction(installed: string, offered: Offered, kind: FirmwareRowKind): RowAction | null {
  const text = offeredText(offered, kind);
  return text === null ? null : rowAction(installed, text);
}

// Disk fill colour: green below 60 %, amber below 80 %, red above.
export function usageColour(used: number, total: number): 'green' | 'amber' | 'red' {
  const share = total > 0 ? (used / total) * 100 : 0;
  if (share < 60) return 'green';
  if (share < 80) return 'amber';
  return 'red';
}

// The shutter count: the number after the first ":" of the shutter text.
export function shutterCount(shutter: unknown): number {
  const m = /:\s*(\d+)/.exec(String(shutter ?? ''));
  return m ? Number(m[1]) : 0;
}

// Rated shutter releases: `life_cycle` counts 10,000s; absent or 0 means 150,000.
export function lifeCycle(value: unknown): number {
  const n = Number(value);
  return Number.isFinite(n) && n > 0 ? n * 10_000 : 150_000;
}
