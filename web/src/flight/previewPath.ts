// The mosaic output folder of a flight folder, the back end's rule: "preview" put before the first
// run of word characters, an underscore and word characters (Unicode word class), looked for in
// the flight folder's own name, so the output sits beside the flight; a drive-letter path ("D:\…")
// keeps the rule over its whole text with "preview\". '' when there is no run: such a flight has no
// mosaic output (never the flight folder itself).
const FIRST_WORD_PAIR = /[\p{L}\p{N}\p{M}\p{Pc}]+_[\p{L}\p{N}\p{M}\p{Pc}]+/u;

export const isDriveLetterPath = (path: string): boolean => /^[A-Za-z]:[\\/]/.test(path) || path.startsWith('\\\\');

export function previewPath(folder: string): string {
  const drive = isDriveLetterPath(folder);
  let nameStart = 0;
  if (!drive) {
    const trimmed = folder.replace(/\/+$/, '');
    nameStart = trimmed.lastIndexOf('/') + 1;
  }
  const m = FIRST_WORD_PAIR.exec(folder.slice(nameStart));
  if (!m) return '';
  const at = nameStart + m.index;
  return folder.slice(0, at) + (drive ? 'preview\\' : 'preview/') + folder.slice(at);
}
