// What a deletion hands the back end, and the check that nothing outside a flight is named: camera
// paths lie below a DCIM folder of an attached disk (or are the flight's own POS file), local paths
// are a flight folder or its "ignore" sibling. A flight's mosaic output goes by the flight's id
// (remove_puzzle_output): the back end finds the folder and checks it holds no photos.
import type { CameraConfig, DriveSummary, FlightRecord } from '../ipc/types';
import { StorageType } from '../ipc/types';
import { mountHolding } from './mounts';

export const DELETE_ALL_DISKS_RULE = 3;

const parts = (p: string) => p.replace(/\\/g, '/').split('/').filter((s) => s.length > 0);
const rooted = (p: string) => p.startsWith('/') || /^[A-Za-z]:[\\/]/.test(p);

// The parent folder of a path ("" for a root).
export function parentOf(path: string): string {
  const trimmed = path.replace(/[\\/]+$/, '');
  const i = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  return i <= 0 ? (i === 0 ? '/' : '') : trimmed.slice(0, i);
}

// The folder's last component moved under a folder "ignore" beside it.
export function ignoreSibling(folder: string): string {
  const trimmed = folder.replace(/[\\/]+$/, '');
  const i = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  return `${trimmed.slice(0, i + 1)}ignore${trimmed[i] ?? '/'}${trimmed.slice(i + 1)}`;
}

// A plain absolute path of at least `depth` names, none of them "." or "..".
function plainPath(path: string, depth: number): boolean {
  if (typeof path !== 'string' || !rooted(path) || path.includes('\0')) return false;
  const names = parts(path);
  return names.length >= depth && names.every((n) => n !== '.' && n !== '..');
}

const isPosFile = (path: string) => /\.txt$/i.test(path);

// A camera path may be deleted: on an attached disk, strictly below a DCIM folder there; or a
// flight's POS file on such a disk.
export function safeCameraPath(path: string, disks: DriveSummary[], posFiles: Set<string>): boolean {
  if (!plainPath(path, 2)) return false;
  const disk = mountHolding(path, disks.map((d) => String(d.drive ?? '')));
  if (!disk) return false;
  const below = parts(path.slice(disk.length));
  if (below.length === 0) return false;
  if (posFiles.has(path) && isPosFile(path)) return true;
  const dcim = below.findIndex((n) => n.toUpperCase() === 'DCIM');
  return dcim !== -1 && below.length > dcim + 1;
}

export type CameraDeletion =
  | { command: 'remove_flight'; paths: string[] }
  | { command: 'remove_flight_by_sony'; paths: string[] }
  | { command: 'none'; reason: 'no configuration' };

// The camera deletion by the connected camera's configuration.
export function cameraDeletion(flights: FlightRecord[], config: CameraConfig | undefined): CameraDeletion {
  if (!config) return { command: 'none', reason: 'no configuration' };
  const storage = Number(config.storageType);
  if (storage === StorageType.Unite) return { command: 'remove_flight', paths: flights.map((f) => parentOf(f.path)) };
  if (Number(config.rule) === DELETE_ALL_DISKS_RULE) {
    const paths: string[] = [];
    for (const f of flights) {
      for (const d of f.usbDisk ?? []) if (typeof d.path === 'string' && !paths.includes(d.path)) paths.push(d.path);
      if (!paths.includes(f.path)) paths.push(f.path);
    }
    return { command: 'remove_flight', paths };
  }
  return { command: 'remove_flight_by_sony', paths: flights.map((f) => f.path) };
}

// Splits the paths into those that may go and those refused.
export function checkCameraPaths(paths: string[], flights: FlightRecord[], disks: DriveSummary[]): { safe: string[]; refused: string[] } {
  const posFiles = new Set<string>();
  for (const f of flights) {
    for (const d of f.usbDisk ?? []) if (Number(d.camera) === 0 && typeof d.path === 'string') posFiles.add(d.path);
  }
  const safe: string[] = [];
  const refused: string[] = [];
  for (const p of paths) (safeCameraPath(p, disks, posFiles) ? safe : refused).push(p);
  return { safe, refused };
}

export interface LocalDeletion {
  folders: string[]; // remove_flight, tab Local: each flight folder and its ignore sibling
  refused: string[];
}

export function localDeletion(flights: FlightRecord[]): LocalDeletion {
  const out: LocalDeletion = { folders: [], refused: [] };
  for (const f of flights) {
    const folder = String(f.path ?? '');
    if (plainPath(folder, 2)) out.folders.push(folder, ignoreSibling(folder));
    else out.refused.push(folder);
  }
  return out;
}
