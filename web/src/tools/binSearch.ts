// The firmware image inside an unpacked system package: the first ".bin" file of the unpacked
// folder (named by the version), descending through nested folders of that same name.
import { joinPath } from '../ipc/paths';

export interface Entry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
}
export type ListDir = (path: string) => Promise<Entry[]>;

export const BIN_NOT_FOUND = 'Firmware file not found after extraction';
const MAX_DEPTH = 32;

export type BinFound = { ok: true; path: string; name: string } | { ok: false; error: string };

export async function findFirmwareBin(listDir: ListDir, unpacked: string, version: string): Promise<BinFound> {
  let folder = unpacked;
  for (let depth = 0; depth < MAX_DEPTH; depth++) {
    let entries: Entry[];
    try {
      entries = await listDir(folder);
    } catch {
      return { ok: false, error: BIN_NOT_FOUND };
    }
    const names = [...entries].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    const bin = names.find((e) => e.isFile && e.name.toLowerCase().endsWith('.bin'));
    if (bin) return { ok: true, path: joinPath(folder, bin.name), name: bin.name };
    if (!names.some((e) => e.isDirectory && e.name === version)) break;
    folder = joinPath(folder, version);
  }
  return { ok: false, error: BIN_NOT_FOUND };
}
