// Looking up tags in the EXIF and XMP groups read in the page (group name → tags), and their shown text.

export type TagGroups = Record<string, unknown>;

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v) && !(v instanceof Uint8Array);

// The first value of `name` in the preferred groups, else in any group (one level of nesting), else
// at the top.
export function findTag(groups: TagGroups, name: string, prefer: string[] = []): unknown {
  for (const g of prefer) {
    const group = groups[g];
    if (isObject(group) && group[name] !== undefined) return group[name];
  }
  for (const group of Object.values(groups)) {
    if (isObject(group) && group[name] !== undefined) return group[name];
  }
  return groups[name];
}

// A tag's value as shown: dates as "YYYY-MM-DD hh:mm:ss" (UTC), nothing as "".
export function tagText(v: unknown): string {
  if (v === undefined || v === null) return '';
  if (v instanceof Date) return v.toISOString().replace('T', ' ').replace(/\.\d+Z$/, '');
  return String(v);
}
