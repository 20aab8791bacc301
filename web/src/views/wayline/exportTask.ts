// Export of a task as route files into a folder: the document rebuilt from the record, split into
// pieces, each written as a KMZ by the back end.

import { message } from 'ant-design-vue';
import { commands } from '../../ipc/commands';
import { errorText } from '../../ipc/bridge';
import { dialog } from '../../ipc/plugins';
import { log } from '../../app/session';
import { t } from '../../i18n';
import type { CameraConfig } from '../../ipc/types';
import { routeDocument, storedLine } from '../../wayline/document';
import { loadUndulation } from '../../wayline/geoid';
import { routeFiles } from '../../wayline/routeFile';
import type { LonLatAlt } from '../../wayline/sphere';
import { isPlainName } from '../../wayline/tasks';

// Route files carry the time the page was loaded.
export const PAGE_LOAD_TIME = Date.now();
const SPLIT_POINT = 300;

export class ExportError extends Error {}

// Why the task cannot be exported, in the interface language, or null.
export function exportRefusal(record: Record<string, unknown>): string | null {
  const line = storedLine(record);
  if (line === 'empty') return t('route.emptyRoute');
  if (typeof line === 'string') return t('route.badLine');
  if (!isPlainName(String(record.name ?? ''))) return t('route.badName');
  return null;
}

// Writes every piece; fails with the first error when any piece failed.
export async function exportTask(record: Record<string, unknown>, folder: string, cameras: CameraConfig[]): Promise<string[]> {
  const refused = exportRefusal(record);
  if (refused !== null) throw new ExportError(refused);
  const line = storedLine(record) as LonLatAlt[];
  const name = String(record.name ?? '');
  const camera = cameras.find((c) => c.model === record.cameraModel) as Record<string, unknown> | undefined;
  const doc = routeDocument(record, line, { author: window.norva?.routeAuthor ?? '', iconHref: window.norva?.routeIcon ?? '', createTime: PAGE_LOAD_TIME }, camera);
  const split = typeof record.splitPoint === 'number' ? record.splitPoint : SPLIT_POINT;
  const files = routeFiles(name, doc, split, await loadUndulation());
  let first: string | null = null;
  for (const f of files) {
    try {
      await commands.writeWaylineFile(f.name, folder, f.kml);
    } catch (e) {
      first ??= errorText(e);
    }
  }
  if (first !== null) throw new ExportError(first);
  return files.map((f) => f.name);
}

// Asks for a folder and exports the task into it, telling the outcome; a task that cannot be
// exported is refused before the folder is asked for, and the cameras are read once one is picked.
export async function exportToChosenFolder(record: Record<string, unknown>, cameras: () => CameraConfig[] | Promise<CameraConfig[]>): Promise<void> {
  try {
    const refused = exportRefusal(record);
    if (refused !== null) throw new ExportError(refused);
    const folder = await dialog.open({ directory: true });
    if (typeof folder !== 'string') return;
    await exportTask(record, folder, await cameras());
    message.success(`${t('route.success')}: ${t('route.exported')}`);
  } catch (e) {
    message.error(`${t('notice.operationFailed')}: ${errorText(e)}`);
    log('error', '导出航线文件失败：' + errorText(e));
  }
}
