// The mosaic output folder of a flight folder: "preview/" inserted before the first run of word
// characters, an underscore and word characters (Unicode word class); without one, the folder itself.
// The same rule as the back end's, so the front end shows and removes the folder the job writes.
const FIRST_WORD_PAIR = /[\p{L}\p{N}\p{M}\p{Pc}]+_[\p{L}\p{N}\p{M}\p{Pc}]+/u;

export function previewPath(folder: string): string {
  const m = FIRST_WORD_PAIR.exec(folder);
  if (!m) return folder;
  return folder.slice(0, m.index) + 'preview/' + folder.slice(m.index);
}
