// Version texts of the camera and of the service: compared as the program's own version is.

import { compareVersions } from '../update/version';

export { compareVersions };

export function isNewer(offered: string, installed: string): boolean {
  return compareVersions(offered, installed) > 0;
}

// The camera's own version text as installed: "0" when empty or "NULL"; a text holding "NorvaElf"
// gives its second blank-separated word without the first character ("NorvaElf V2.3.4" -> "2.3.4").
export function installedCameraVersion(text: unknown): string {
  const value = typeof text === 'string' ? text.trim() : '';
  if (value === '' || value === 'NULL') return '0';
  if (value.includes('NorvaElf')) {
    const word = value.split(/\s+/)[1];
    return word && word.length > 1 ? word.slice(1) : '0';
  }
  return value;
}
