// The flight arrangement: photos of five groups paired with POS rows, the checks before a flight
// is generated, and the new flight's record.
import { joinPath } from '../ipc/paths';
import { CameraMode, CopyState, TabKind } from '../ipc/types';
import type { ArrangedRow } from './posColumns';
import { LENS_LETTERS } from './posColumns';

export const MatchRule = { Unite: 0, Split: 1 } as const;
export const PHOTO_EXTENSIONS = ['.JPG', '.DNG'];

export interface Photo {
  id: number;
  camera: number;
  file_name: string;
  path: string;
}

// Photos of group g (0..4) from the entries of a folder: names ending ".JPG" or ".DNG".
export function groupPhotos(folder: string, names: readonly string[], group: number): Photo[] {
  return names
    .filter((n) => PHOTO_EXTENSIONS.some((e) => n.endsWith(e)))
    .sort()
    .map((name, i) => ({ id: i, camera: group + 1, file_name: name, path: joinPath(folder, name) }));
}

// The rows of each group: Unite selects by the `camera` column from the one list; Split takes the
// group's own list.
export function rowsOfGroups(rule: number, lists: readonly (readonly ArrangedRow[])[]): ArrangedRow[][] {
  if (rule === MatchRule.Unite) {
    const all = lists[0] ?? [];
    return LENS_LETTERS.map((_, g) => all.filter((r) => r.camera === g + 1));
  }
  return LENS_LETTERS.map((letter, g) => (lists[g] ?? []).map((r) => ({ ...r, camera: g + 1, photogroup_name: letter })));
}

export type ArrangeCheck = { ok: true; mismatch: boolean } | { ok: false; key: string };

export function checkArrangement(input: {
  bound: boolean;
  photos: readonly (readonly Photo[])[];
  rows: readonly (readonly ArrangedRow[])[];
  lensCount: number;
}): ArrangeCheck {
  if (!input.bound) return { ok: false, key: 'tools.arrange.notMatched' };
  const photoCount = input.photos.reduce((n, p) => n + p.length, 0);
  const rowCount = input.rows.reduce((n, r) => n + r.length, 0);
  if (photoCount === 0 || rowCount === 0 || input.lensCount === 0) return { ok: false, key: 'tools.arrange.incomplete' };
  const mismatch = input.photos.some((p, g) => p.length !== (input.rows[g]?.length ?? 0));
  return { ok: true, mismatch };
}

export const validFlightName = (name: string): boolean => name.includes('_F');

const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

// Rows paired with photos by position, as the photos of the new flight.
export function pairedRows(photos: readonly (readonly Photo[])[], rows: readonly (readonly ArrangedRow[])[], flightFolder: string): Record<string, unknown>[] {
  const out: Record<string, unknown>[] = [];
  rows.forEach((groupRows, g) => {
    groupRows.forEach((row, i) => {
      const photo = photos[g]?.[i];
      if (!photo) return;
      out.push({
        ...row,
        file_name: photo.file_name,
        path: photo.path,
        group_name: row.group,
        yaw: num(row.yaw),
        pitch: num(row.pitch),
        roll: num(row.roll),
        p_roll_cc: -num(row.roll),
        directory: joinPath(flightFolder, row.photogroup_name),
        copy: false,
        filter: false,
      });
    });
  });
  return out;
}

// Rows paired with photos whose tags are written in place: each one to be written, none moved.
export function rowsToRewrite(photos: readonly (readonly Photo[])[], rows: readonly (readonly ArrangedRow[])[]): Record<string, unknown>[] {
  return pairedRows(photos, rows, '').map(({ directory: _moved, ...row }) => ({ ...row, copy: true }));
}

export function arrangedFlight(input: {
  folder: string;
  name: string;
  model: string;
  sn: string;
  drone: string;
  photos: Record<string, unknown>[];
  now: number;
}): Record<string, unknown> {
  return {
    id: `1-${input.name}-${input.now}`,
    label: input.name,
    size: 0,
    path: input.folder,
    tabModuleType: TabKind.Local,
    createTime: input.now,
    dateTime: '00:00',
    photoNumber: input.photos.length,
    copyState: CopyState.Running,
    model: input.model,
    sn: input.sn,
    drone: input.drone,
    cameraMode: CameraMode.Five,
    area: 0,
    poly: [],
    filterPhotos: input.photos,
  };
}

// The photos of a flight folder read back: per group the rows that matched a photo, and whether
// some row matched none.
export function photosOfFlight(rows: readonly Record<string, unknown>[]): { photos: Photo[][]; abnormal: boolean } {
  const photos: Photo[][] = [[], [], [], [], []];
  let abnormal = false;
  for (const row of rows) {
    const camera = Number(row.camera);
    const path = typeof row.path === 'string' ? row.path : '';
    if (row.includes !== true || path === '' || !(camera >= 1 && camera <= 5)) {
      abnormal = true;
      continue;
    }
    const group = photos[camera - 1];
    const name = typeof row.file_name === 'string' && row.file_name ? row.file_name : path.split(/[\\/]/).pop() ?? '';
    group.push({ id: group.length, camera, file_name: name, path });
  }
  return { photos, abnormal };
}
