// Rows of a parsed mark file: sorted by their numeric `Id` ("10" after "9"), grouped per lens.

export interface MarkRow {
  Id?: string;
  Camera: number;
  Group?: string;
  Lat: number;
  Lon: number;
  AbsAlt?: number | null;
  Pitch?: number | null;
  Roll?: number | null;
  Yaw?: number | null;
  Q?: number | null;
  Date?: string;
  Time?: string;
  [key: string]: unknown;
}

const idNumber = (id: unknown): number => {
  const n = Number(id);
  return id !== undefined && id !== '' && Number.isFinite(n) ? n : Number.POSITIVE_INFINITY;
};

// A stable sort; a mark file is written in trigger order, so its rows mostly come sorted already
// and are then only copied.
export function byId<T extends { Id?: unknown }>(rows: readonly T[]): T[] {
  const keys = rows.map((row) => idNumber(row.Id));
  if (keys.every((n, i) => i === 0 || keys[i - 1] <= n)) return rows.slice();
  return keys
    .map((_, i) => i)
    .sort((a, b) => keys[a] - keys[b] || a - b)
    .map((i) => rows[i]);
}

// Five lists, lens 1 to 5, each sorted by `Id`; rows of another lens number are left out.
export function rowsPerLens(rows: readonly MarkRow[]): MarkRow[][] {
  const lenses: MarkRow[][] = [[], [], [], [], []];
  for (const row of rows) {
    const c = Number(row.Camera);
    if (Number.isInteger(c) && c >= 1 && c <= 5) lenses[c - 1].push(row);
  }
  return lenses.map((lens) => byId(lens));
}

// Keys of a row turned into PascalCase ("abs_alt" -> "AbsAlt") for the POS export.
export function pascalKeys(row: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(row)) {
    const key = k.split('_').filter(Boolean).map((w) => w[0].toUpperCase() + w.slice(1)).join('');
    out[key] = v;
  }
  return out;
}

const EXPORT_KEYS = ['Id', 'Camera', 'Group', 'Lat', 'Lon', 'AbsAlt', 'RltAlt', 'Pitch', 'Roll', 'Yaw', 'Q', 'Date', 'Time'];

// A POS row as an export row: PascalCase keys, only those of the export.
export function exportRow(row: Record<string, unknown>): Record<string, unknown> {
  const keyed = pascalKeys(row);
  return Object.fromEntries(EXPORT_KEYS.filter((k) => keyed[k] !== undefined).map((k) => [k, keyed[k]]));
}
