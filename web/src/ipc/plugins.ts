// Framework plugin operations, reached over the bridge as "plugin:<plugin>|<operation>".
import { invoke } from './bridge';
import type { NorvaChannel } from './bridge';
import type { Headers } from '../service/decode';

const plugin = <T>(name: string, args?: Record<string, unknown>) => invoke<T>(`plugin:${name}`, args);

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
}

export const fs = {
  exists: (path: string) => plugin<boolean>('fs|exists', { path }),
  readDir: (path: string) => plugin<DirEntry[]>('fs|read_dir', { path }),
  // `data`: the bytes as Base64.
  writeFile: (path: string, data: string) => plugin<null>('fs|write_file', { path, data }),
};

export const path = {
  resolveDirectory: (directory: 'AppData' | 'Temp' | 'Resource') => plugin<string>('path|resolve_directory', { directory }),
};

export interface HttpRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  body?: string;
  timeoutMs?: number;
}

export interface HttpHead {
  status: number;
  headers: Headers;
  url: string;
}

export const http = {
  fetch: (request: HttpRequest) => plugin<number>('http|fetch', { ...request }),
  send: (rid: number) => plugin<HttpHead>('http|fetch_send', { rid }),
  // Base64 of the body, or null once written to `saveTo`; progress [received, total] on the channel.
  readBody: (rid: number, options: { channel?: NorvaChannel; saveTo?: string } = {}) =>
    plugin<string | null>('http|fetch_read_body', { rid, ...options }),
  cancel: (rid: number) => plugin<null>('http|fetch_cancel', { rid }),
};

export const appWindow = {
  minimize: (label?: string) => plugin<null>('window|minimize', label ? { label } : {}),
  toggleMaximize: (label?: string) => plugin<null>('window|toggle_maximize', label ? { label } : {}),
  isMaximized: (label?: string) => plugin<boolean>('window|is_maximized', label ? { label } : {}),
  isMinimized: (label?: string) => plugin<boolean>('window|is_minimized', label ? { label } : {}),
  close: (label?: string) => plugin<null>('window|close', label ? { label } : {}),
  setSize: (width: number, height: number, label?: string) =>
    plugin<null>('window|set_size', { width, height, ...(label ? { label } : {}) }),
  center: (label?: string) => plugin<null>('window|center', label ? { label } : {}),
  startDragging: () => plugin<null>('window|start_dragging'),
  getAllWindows: () => plugin<string[]>('window|get_all_windows'),
};

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export const dialog = {
  open: (options: { directory?: boolean; multiple?: boolean; filters?: DialogFilter[]; defaultPath?: string; title?: string }) =>
    plugin<string | string[] | null>('dialog|open', {
      directory: options.directory ?? false,
      multiple: options.multiple ?? false,
      filters: options.filters ?? [],
      ...(options.defaultPath ? { defaultPath: options.defaultPath } : {}),
      ...(options.title ? { title: options.title } : {}),
    }),
};

export const shell = {
  open: (path: string) => plugin<null>('shell|open', { path }),
};

export const log = {
  log: (level: string, message: string) => plugin<null>('log|log', { level, message }),
};

export interface UpdateInfo {
  version: string;
  body?: string;
  [key: string]: unknown;
}

export const updater = {
  // null when no update is offered.
  check: () => plugin<UpdateInfo | null>('updater|check'),
  downloadAndInstall: (channel: NorvaChannel) => plugin<null>('updater|download_and_install', { channel }),
};
