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
import { isPlainName } from '../../wayline/tasks';

// Route files carry the time the page was loaded.
export const PAGE_LOAD_TIME = Date.now();
export const EMPTY_ROUTE = '航线为空，请先绘制航线';
const SPLIT_POINT = 300;

export class ExportError extends Error {}

// Writes every piece; fails with the first error when any piece failed.
export async function exportTask(record: Record<string, unknown>, folder: string, cameras: CameraConfig[]): Promise<string[]> {
  const line = storedLine(record);
  if (line === 'empty') throw new ExportError(EMPTY_ROUTE);
  if (typeof line === 'string') throw new ExportError(line);
  const name = String(record.name ?? '');
  if (!isPlainName(name)) throw new ExportError(`The task name "${name}" is no plain file name`);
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

// Asks for a folder and exports the task into it, telling the outcome; the cameras are read once a
// folder is picked.
export async function exportToChosenFolder(record: Record<string, unknown>, cameras: () => CameraConfig[] | Promise<CameraConfig[]>): Promise<void> {
  try {
    const folder = await dialog.open({ directory: true });
    if (typeof folder !== 'string') return;
    await exportTask(record, folder, await cameras());
    message.success(`${t('route.success')}: ${t('route.exported')}`);
  } catch (e) {
    message.error(`${t('notice.operationFailed')}: ${errorText(e)}`);
    log('error', '导出航线文件失败：' + errorText(e));
  }
}
