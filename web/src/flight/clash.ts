// Names of copied flights in a target folder that already holds folders of the same name.

// The name for `label` among `existing` names: the label itself when free; else label(n), n being
// the number of existing names that contain the label, raised by one while label(n) is taken.
export function freeFlightName(label: string, existing: Iterable<string>): string {
  const names = new Set(existing);
  if (!names.has(label)) return label;
  let n = [...names].filter((name) => name.includes(label)).length;
  while (names.has(`${label}(${n})`)) n++;
  return `${label}(${n})`;
}

// The picked labels that clash, and every label's final name; names given earlier in the list
// count as taken for the later ones.
export function resolveClashes(labels: string[], existing: string[]): { clashing: string[]; names: Map<string, string> } {
  const taken = new Set(existing);
  const clashing = labels.filter((l) => taken.has(l));
  const names = new Map<string, string>();
  for (const label of labels) {
    const name = freeFlightName(label, taken);
    names.set(label, name);
    taken.add(name);
  }
  return { clashing, names };
}
