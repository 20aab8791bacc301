// Folders chosen for an import that are local flights already.
import type { FlightRecord } from '../ipc/types';

const same = (p: string) => p.replace(/[\\/]+$/, '');

export function alreadyLocal(paths: string[], local: FlightRecord[]): string[] {
  const known = new Set(local.map((f) => same(String(f.path ?? ''))));
  return paths.filter((p) => known.has(same(p)));
}

// The list after a pick: the folders already chosen, then the newly picked ones not among them.
export function addedPaths(chosen: string[], picked: string[]): string[] {
  const known = new Set(chosen.map(same));
  const added: string[] = [];
  for (const p of picked) {
    if (known.has(same(p))) continue;
    known.add(same(p));
    added.push(p);
  }
  return [...chosen, ...added];
}
