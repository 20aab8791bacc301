// Firmware and lens information updates onto the camera: download into the data folder's `temp`,
// check, unpack, then copy onto the target disk. Nothing reaches the camera before every check
// passed; every failure names its step.
import type { DriveSummary, LanguageCode } from '../ipc/types';
import type { DownloadOutcome } from '../service/download';
import { joinPath } from '../ipc/paths';
import { isPlainName } from '../wayline/tasks';
import { FirmwareKind, OWN_NAME_SYSTEM_MODELS } from './firmwareRows';
import { lensFileName, lensOfDisk, StorageType, targetDisk } from './cameraDisks';
import { findFirmwareBin, type ListDir } from './binSearch';

export interface UpdateDeps {
  tempFolder(): Promise<string>;
  download(kind: number, fileVersion: string, saveTo: string): Promise<DownloadOutcome>;
  unzip(path: string): Promise<unknown>;
  listDir: ListDir;
  createFolder(path: string): Promise<unknown>;
  copyFile(from: string, to: string): Promise<unknown>;
  copyDir(from: string, to: string): Promise<unknown>;
  removeFile(path: string): Promise<unknown>;
  removeDir(path: string): Promise<unknown>;
}

export interface UpdateTarget {
  kind: number; // 1, 2, 3, 4 or 5
  offered: string; // the offered version (ignored for the lens information)
  model: string;
  sn: string;
  storageType: number;
  disks: readonly DriveSummary[];
  language: LanguageCode;
}

export type UpdateOutcome = { ok: true } | { ok: false; step: string; error: string; download?: DownloadOutcome };

class StepFailure extends Error {
  constructor(readonly step: string, message: string, readonly download?: DownloadOutcome) {
    super(message);
  }
}

const fail = (step: string, message: string, download?: DownloadOutcome): never => {
  throw new StepFailure(step, message, download);
};

async function attempt<T>(step: string, action: () => Promise<T>): Promise<T> {
  try {
    return await action();
  } catch (e) {
    if (e instanceof StepFailure) throw e;
    return fail(step, typeof e === 'string' ? e : (e as Error)?.message ?? String(e));
  }
}

const IMAGE_NAMES: Record<number, string> = { [FirmwareKind.Pitch]: 'PITCH.bin', [FirmwareKind.Yaw]: 'YAW.bin' };

// Answers that are an error page or an envelope, not a file.
const notAFile = (type: string | undefined): boolean => !!type && (type.startsWith('text/') || type.includes('json'));

async function fetchTo(deps: UpdateDeps, kind: number, fileVersion: string, saveTo: string): Promise<void> {
  const outcome = await attempt('download', () => deps.download(kind, fileVersion, saveTo));
  if (!outcome.ok) fail('download', String(outcome.error), outcome);
  if (outcome.ok && notAFile(outcome.contentType)) {
    await deps.removeFile(saveTo).catch(() => undefined);
    fail('download', `the service answered ${outcome.contentType}, not a file`);
  }
}

async function unpack(deps: UpdateDeps, zip: string): Promise<void> {
  await attempt('unzip', () => deps.unzip(zip));
}

async function installImage(deps: UpdateDeps, t: UpdateTarget, disk: DriveSummary): Promise<void> {
  const temp = await attempt('temp', () => deps.tempFolder());
  const name = t.kind === FirmwareKind.Main ? `${t.offered}.bin` : IMAGE_NAMES[t.kind];
  const saved = joinPath(temp, name);
  await fetchTo(deps, t.kind, t.offered, saved);
  try {
    const target = t.kind === FirmwareKind.Main ? 'NORVA.bin' : IMAGE_NAMES[t.kind];
    await attempt('copy', () => deps.createFolder(joinPath(disk.drive, 'SYSTEM')));
    await attempt('copy', () => deps.copyFile(saved, joinPath(disk.drive, 'SYSTEM', target)));
  } finally {
    await deps.removeFile(saved).catch(() => undefined);
  }
}

async function installSystem(deps: UpdateDeps, t: UpdateTarget, disk: DriveSummary): Promise<void> {
  const temp = await attempt('temp', () => deps.tempFolder());
  const zip = joinPath(temp, `${t.offered}.zip`);
  const folder = joinPath(temp, t.offered);
  await fetchTo(deps, t.kind, t.offered, zip);
  try {
    await unpack(deps, zip);
    const bin = await attempt('search', () => findFirmwareBin(deps.listDir, folder, t.offered));
    if (!bin.ok) fail('search', bin.error);
    const target = bin.ok && OWN_NAME_SYSTEM_MODELS.includes(t.model) ? bin.name : 'NORVA.bin';
    await attempt('copy', () => deps.createFolder(joinPath(disk.drive, 'SYSTEM')));
    if (bin.ok) await attempt('copy', () => deps.copyFile(bin.path, joinPath(disk.drive, 'SYSTEM', target)));
  } finally {
    await deps.removeFile(zip).catch(() => undefined);
    await deps.removeDir(folder).catch(() => undefined);
  }
}

async function installLens(deps: UpdateDeps, t: UpdateTarget, disk: DriveSummary): Promise<void> {
  const stem = t.sn ? t.sn : 'temp';
  if (!isPlainName(stem)) fail('name', `the serial number ${JSON.stringify(t.sn)} is not a file name`);
  const temp = await attempt('temp', () => deps.tempFolder());
  const zip = joinPath(temp, `${stem}.zip`);
  const folder = joinPath(temp, stem);
  await fetchTo(deps, FirmwareKind.Lens, '1', zip);
  try {
    await unpack(deps, zip);
    const names = new Set((await attempt('unzip', () => deps.listDir(folder))).filter((e) => e.isFile).map((e) => e.name));
    if (t.storageType === StorageType.Unite) {
      if (names.size === 0) fail('unzip', 'the lens package holds no files');
      await attempt('copy', () => deps.createFolder(joinPath(disk.drive, 'app')));
      await attempt('copy', () => deps.copyDir(folder, joinPath(disk.drive, 'app')));
      return;
    }
    const lensDisks = t.disks
      .filter((d) => d.name !== 'GPS')
      .map((d) => ({ disk: d, letter: lensOfDisk(d.name) }))
      .filter((x): x is { disk: DriveSummary; letter: string } => x.letter !== null)
      .map((x) => ({ ...x, file: lensFileName(x.letter, t.language) }));
    const missing = lensDisks.filter((x) => !names.has(x.file)).map((x) => x.file);
    if (missing.length > 0) fail('unzip', `the lens package lacks ${missing.join(', ')}`);
    await attempt('copy', () => deps.copyDir(folder, joinPath(disk.drive, 'cameraInfo')));
    for (const x of lensDisks) {
      await attempt('copy', () => deps.createFolder(joinPath(x.disk.drive, 'app')));
      await attempt('copy', () => deps.copyFile(joinPath(folder, x.file), joinPath(x.disk.drive, 'app', x.file)));
    }
  } finally {
    await deps.removeFile(zip).catch(() => undefined);
    await deps.removeDir(folder).catch(() => undefined);
  }
}

// One update of kind 1 to 5. The offered version names files: it must be one plain file name.
export async function runUpdate(deps: UpdateDeps, t: UpdateTarget): Promise<UpdateOutcome> {
  try {
    const disk = targetDisk(t.storageType, t.disks);
    if (!disk) fail('disk', t.storageType === StorageType.Unite ? 'no camera disk' : 'no disk named GPS');
    if (t.kind !== FirmwareKind.Lens && !isPlainName(t.offered)) fail('name', `the offered version ${JSON.stringify(t.offered)} is not a file name`);
    const d = disk as DriveSummary;
    if (t.kind === FirmwareKind.Main || t.kind === FirmwareKind.Pitch || t.kind === FirmwareKind.Yaw) await installImage(deps, t, d);
    else if (t.kind === FirmwareKind.System) await installSystem(deps, t, d);
    else if (t.kind === FirmwareKind.Lens) await installLens(deps, t, d);
    else fail('kind', `no update of kind ${t.kind}`);
    return { ok: true };
  } catch (e) {
    if (e instanceof StepFailure) return { ok: false, step: e.step, error: e.message, ...(e.download ? { download: e.download } : {}) };
    return { ok: false, step: 'update', error: String(e) };
  }
}

// Log line prefixes of the failures, per kind.
export const FAILURE_LOG: Record<number, string> = {
  1: '更新主控固件失败，报错信息:',
  2: '更新俯仰云台固件失败，报错信息:',
  3: '更新航向云台固件失败，报错信息:',
  4: '更新镜头信息失败，报错信息:',
  5: '更新系统固件失败，报错信息:',
};
