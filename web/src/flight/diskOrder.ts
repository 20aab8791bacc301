// Order of the camera disk summaries: by the first entry of this list whose text contains the disk
// name; names that no entry holds go last, in arrival order.
import type { DriveSummary } from '../ipc/types';

export const DISK_ORDER = [
  'GPS', '1前视', '4后视', '5左视', '2右视', '3下视',
  'Front', 'Back', 'Left', 'Right', 'Down',
  '前视', '后视', '左视', '右视', '下视',
];

export function diskRank(name: string): number {
  if (!name) return DISK_ORDER.length;
  const i = DISK_ORDER.findIndex((entry) => entry.includes(name));
  return i === -1 ? DISK_ORDER.length : i;
}

export function sortDisks(disks: DriveSummary[]): DriveSummary[] {
  return disks
    .map((d, i) => ({ d, i, r: diskRank(String(d.name ?? '')) }))
    .sort((a, b) => a.r - b.r || a.i - b.i)
    .map((x) => x.d);
}
