// Lens names of cameras 1 to 5: letters, and the view names that stand for them under "EN".
import type { LanguageCode } from '../ipc/types';

export const LENS_LETTERS = ['Q', 'Y', 'X', 'H', 'Z'] as const;
export const LENS_VIEWS = ['Front', 'Right', 'Down', 'Back', 'Left'] as const;

// The photo-group folder of camera 1..5 in the interface language; the number itself otherwise.
export function photoGroupName(camera: number, lang: LanguageCode): string {
  const i = camera - 1;
  if (!Number.isInteger(i) || i < 0 || i >= LENS_LETTERS.length) return String(camera);
  return lang === 'EN' ? LENS_VIEWS[i] : LENS_LETTERS[i];
}
