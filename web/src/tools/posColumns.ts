// POS lists of the flight arrangement: header cells bound to the POS columns, rows turned into
// POS rows of a lens.

export const POS_COLUMNS = ['id', 'camera', 'group', 'lat', 'lon', 'abs_alt', 'rlt_alt', 'yaw', 'pitch', 'roll', 'q', 'date', 'time'] as const;
export type PosColumn = (typeof POS_COLUMNS)[number];
export const UNKNOWN = 'unknown';
export type Binding = PosColumn | typeof UNKNOWN;

// Lens letters of cameras 1 to 5.
export const LENS_LETTERS = ['Q', 'Y', 'X', 'H', 'Z'] as const;

// A cell without byte-order mark, quotes and outer blanks.
export function cleanCell(cell: unknown): string {
  return String(cell ?? '')
    .replace(/^\uFEFF/, '')
    .trim()
    .replace(/^"(.*)"$/s, '$1')
    .replace(/^'(.*)'$/s, '$1')
    .trim();
}

// "AbsAlt", "abs alt", "Abs-Alt" and "ABS_ALT" all give "abs_alt".
export function snakeCase(text: string): string {
  return cleanCell(text)
    .replace(/([a-z0-9])([A-Z])/g, '$1_$2')
    .replace(/([A-Z]+)([A-Z][a-z])/g, '$1_$2')
    .replace(/[\s\-.]+/g, '_')
    .replace(/_+/g, '_')
    .replace(/^_|_$/g, '')
    .toLowerCase();
}

// One binding per column: the POS column the header cell names, else "unknown"; without a header
// every column is "unknown".
export function bindHeader(header: readonly unknown[] | null | undefined, columnCount: number): Binding[] {
  const out: Binding[] = [];
  for (let i = 0; i < columnCount; i++) {
    const name = header && i < header.length ? snakeCase(String(header[i] ?? '')) : '';
    out.push((POS_COLUMNS as readonly string[]).includes(name) ? (name as PosColumn) : UNKNOWN);
  }
  return out;
}

export const allBound = (bindings: readonly Binding[]): boolean => bindings.length > 0 && bindings.every((b) => b !== UNKNOWN);

export interface ArrangedRow {
  id: string;
  row_id: string;
  camera: number;
  group: string;
  group_name: string;
  flight_id: string;
  photogroup_name: string;
  lat: number;
  lon: number;
  abs_alt: number;
  rlt_alt: number;
  yaw: number | null;
  pitch: number | null;
  roll: number | null;
  q: number;
  date: string;
  time: string;
  [key: string]: unknown;
}

const number = (s: string | undefined): number => {
  const n = Number(s);
  return s !== undefined && s !== '' && Number.isFinite(n) ? n : 0;
};
const angle = (s: string | undefined): number | null => {
  if (s === undefined || s === '') return null;
  const n = Number(s);
  return Number.isFinite(n) ? n : null;
};

// The rows of a split POS file as POS rows; empty rows are dropped, a missing camera is 3.
export function arrangeRows(rows: readonly (readonly unknown[])[], bindings: readonly Binding[]): ArrangedRow[] {
  const out: ArrangedRow[] = [];
  for (const raw of rows) {
    const cells = raw.map(cleanCell);
    if (cells.every((c) => c === '')) continue;
    const value: Partial<Record<PosColumn, string>> = {};
    bindings.forEach((b, i) => {
      if (b !== UNKNOWN && i < cells.length) value[b] = cells[i];
    });
    const camera = value.camera ? number(value.camera) || 3 : 3;
    const letter = LENS_LETTERS[camera - 1] ?? '';
    const id = value.id ?? '';
    const group = value.group ?? '';
    out.push({
      id, row_id: id, camera, group, group_name: group, flight_id: 'none', photogroup_name: letter,
      lat: number(value.lat), lon: number(value.lon), abs_alt: number(value.abs_alt), rlt_alt: number(value.rlt_alt),
      yaw: angle(value.yaw), pitch: angle(value.pitch), roll: angle(value.roll),
      q: number(value.q), date: value.date ?? '', time: value.time ?? '',
    });
  }
  return out;
}
