// The camera's own description as the dialog reads it: the last `handleGPSInfo` payload, and the
// service calls and file steps of the updates.
import { ref } from 'vue';
import { commands } from '../../ipc/commands';
import { listen } from '../../ipc/bridge';
import { fs, path } from '../../ipc/plugins';
import { joinPath } from '../../ipc/paths';
import type { JsonObject } from '../../ipc/types';
import { downloader } from '../../app/session';
import { downloadPath } from '../../service/api';
import type { UpdateDeps } from '../../tools/firmwareUpdate';

export interface Details {
  norva_info: JsonObject | null;
  firmware_info: JsonObject | null;
  opts: JsonObject[];
  downloadopt: boolean;
}

const isObject = (v: unknown): v is JsonObject => typeof v === 'object' && v !== null && !Array.isArray(v);

// A `handleGPSInfo` payload, or a bare camera information record.
export function toDetails(value: unknown): Details {
  if (!isObject(value)) return { norva_info: null, firmware_info: null, opts: [], downloadopt: false };
  if ('norva_info' in value || 'firmware_info' in value || 'opts' in value) {
    return {
      norva_info: isObject(value.norva_info) ? value.norva_info : null,
      firmware_info: isObject(value.firmware_info) ? value.firmware_info : null,
      opts: Array.isArray(value.opts) ? value.opts.filter(isObject) : [],
      downloadopt: value.downloadopt === true,
    };
  }
  return { norva_info: value, firmware_info: null, opts: Array.isArray(value.opts) ? value.opts.filter(isObject) : [], downloadopt: false };
}

export const lastDetails = ref<unknown>(null);
let listening = false;
export function followCamera(): void {
  if (listening) return;
  listening = true;
  listen('handleGPSInfo', (payload) => {
    lastDetails.value = payload;
  });
  listen('handleUsb', (payload) => {
    if (payload === false) lastDetails.value = null;
  });
}

export interface DownloadContext {
  model: string;
  sn: string;
  software: number;
  drone: string;
}

// The file steps of an update through the program's commands; downloads are written straight to
// the file by the program (no bytes through the page).
export function updateDeps(ctx: DownloadContext): UpdateDeps {
  return {
    tempFolder: async () => {
      const folder = joinPath(await path.resolveDirectory('AppData'), 'temp');
      await commands.createFolder(folder);
      return folder;
    },
    download: (kind, fileVersion, saveTo) =>
      downloader.download(
        downloadPath({ fileType: kind, model: ctx.model, cameraSn: ctx.sn, software: ctx.software, fileVersion, drone: ctx.drone }),
        saveTo,
      ),
    unzip: (zip) => commands.handleZipFile(zip),
    listDir: (folder) => fs.readDir(folder),
    createFolder: (folder) => commands.createFolder(folder),
    copyFile: (from, to) => commands.copyFileToPath(from, to),
    copyDir: (from, to) => commands.copyDirAll(from, to),
    removeFile: (file) => commands.deleteFile(file),
    removeDir: (folder) => commands.deleteDir(folder),
  };
}
