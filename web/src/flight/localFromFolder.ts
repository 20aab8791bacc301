// Local flights made from flight folders (import and flight generation).
import type { FlightRecord, PosRow } from '../ipc/types';
import { CopyState, PuzzleRunState, TabKind } from '../ipc/types';
import { boundingRing, convexHull, ringAreaM2 } from './geometry';
import { parseFlightDate } from './flightDate';
import { groupByCamera, hasFullPosition, lonLat, readableRows } from './posRows';
import { previewPath } from './previewPath';
import { cameraModeOf } from './cameraMode';
import { joinPath } from '../ipc/paths';
import { storedRecord } from './storedRecord';

export interface FolderBackEnd {
  getNativePhotos(path: string): Promise<[PosRow[], string[], string[]]>;
  readFileDirectory(source: string): Promise<string[]>;
  getFileMetadata(path: string): Promise<number>;
  getFolderSize(path: string): Promise<number>;
  fileIsExist(path: string): Promise<boolean>;
}

export function folderLabel(folder: string): string {
  const parts = folder.replace(/\\/g, '/').split('/').filter((p) => p.length > 0);
  return parts[parts.length - 1] ?? '';
}

export async function flightFromFolder(folder: string, api: FolderBackEnd, now = Date.now()): Promise<FlightRecord> {
  const label = folderLabel(folder);
  const [rows, photos, rawPhotos] = await api.getNativePhotos(folder);
  let createTime: number;
  let dateTime: string;
  if (Array.isArray(rows) && rows.length > 0) {
    const first = readableRows(rows)[0];
    ({ createTime, dateTime } = parseFlightDate(first?.date, first?.time));
  } else {
    const names = await api.readFileDirectory(folder);
    const posFile = names.find((n) => n.includes(`${label}.txt`));
    if (!posFile) throw new Error(`${folder}: no POS file ${label}.txt`);
    createTime = await api.getFileMetadata(joinPath(folder, posFile));
    dateTime = '00:00';
  }
  const size = await api.getFolderSize(folder);
  const usable = (rows ?? []).filter(hasFullPosition).map(lonLat);
  const poly = usable.length > 0 ? convexHull(usable) : [];
  const preview = previewPath(folder);
  return {
    id: `1-${label}-${now}`,
    label,
    path: folder,
    tabModuleType: TabKind.Local,
    createTime,
    dateTime,
    size,
    photoNumber: photos.length,
    photos,
    rawPhotos,
    posRecord: groupByCamera(rows ?? []),
    // The store needs the mode; as for camera flights, by the number of lens groups.
    cameraMode: cameraModeOf(groupByCamera(rows ?? []).length),
    area: poly.length > 2 ? Math.round((ringAreaM2(poly) / 1e6) * 1000) / 1000 : 0,
    poly,
    rectangle: boundingRing(usable),
    puzzle: {
      previewPath: preview,
      show: false,
      state: PuzzleRunState.Ready,
      mappingTask: preview !== '' && (await mosaicOutputExists(preview, api)),
      progress: 0,
    },
  };
}

// A mosaic is there only when its job left its output, the 2-D tiles (a "dom" folder that holds
// something) or the 3-D tile set: a failed or stopped job leaves the output folder itself behind.
async function mosaicOutputExists(preview: string, api: FolderBackEnd): Promise<boolean> {
  if (await api.fileIsExist(joinPath(preview, 'dense', 'tileset.json'))) return true;
  const tiles = await api.readFileDirectory(joinPath(preview, 'dom')).catch(() => []);
  return tiles.length > 0;
}

// What is stored of a new local flight: no photo lists, the copy finished.
export function storedCopy(flight: FlightRecord): FlightRecord {
  const { photos: _photos, posRecord: _rows, ...rest } = storedRecord(flight);
  return { ...rest, copyState: CopyState.Finish };
}
