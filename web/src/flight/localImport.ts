// Folders chosen for an import that are local flights already.
import type { FlightRecord } from '../ipc/types';

const same = (p: string) => p.replace(/[\\/]+$/, '');

export function alreadyLocal(paths: string[], local: FlightRecord[]): string[] {
  const known = new Set(local.map((f) => same(String(f.path ?? ''))));
  return paths.filter((p) => known.has(same(p)));
}
