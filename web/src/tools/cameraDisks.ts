// Camera disks for the updates: the target disk, and the lens of each lens disk.
import type { DriveSummary, LanguageCode } from '../ipc/types';

export const StorageType = { Unite: 0, Apart: 1 } as const;

// Unite: the first disk; Apart: the disk named "GPS"; none: null.
export function targetDisk(storageType: number, disks: readonly DriveSummary[]): DriveSummary | null {
  if (storageType === StorageType.Unite) return disks[0] ?? null;
  return disks.find((d) => d.name === 'GPS') ?? null;
}

const VIEWS: [string, string, string][] = [
  // letter, view name, Chinese view name
  ['Q', 'Front', '前视'], ['Y', 'Right', '右视'], ['X', 'Down', '下视'], ['H', 'Back', '后视'], ['Z', 'Left', '左视'],
];

// The lens letter of a disk by the view its name holds, else null.
export function lensOfDisk(name: string): string | null {
  const hit = VIEWS.find(([, en, cn]) => name.includes(en) || name.includes(cn));
  return hit ? hit[0] : null;
}

export function viewName(letter: string): string {
  return VIEWS.find(([l]) => l === letter)?.[1] ?? letter;
}

// The lens file a lens disk receives: lower-case letter under "CN", view name under "EN".
export function lensFileName(letter: string, language: LanguageCode): string {
  return (language === 'CN' ? letter.toLowerCase() : viewName(letter)) + '.opt';
}

