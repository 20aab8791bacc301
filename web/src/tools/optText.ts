// Lens descriptions converted for two photogrammetry suites: the texts of the two files.

export interface OptRecord {
  Name: string;
  f: number;
  S: number;
  width: number;
  height: number;
  x: number;
  y: number;
  K1: number;
  K2: number;
  K3: number;
  P1: number;
  P2: number;
}

export type OptRead = { ok: true; record: OptRecord } | { ok: false; error: string };

const get = (o: unknown, path: string[]): unknown =>
  path.reduce<unknown>((v, k) => (typeof v === 'object' && v !== null ? (v as Record<string, unknown>)[k] : undefined), o);

// The numbers the conversion needs from a `read_opt_xml` answer; a missing or non-numeric field is named.
export function optRecord(answer: unknown): OptRead {
  const name = get(answer, ['Name']);
  if (typeof name !== 'string' || name.trim() === '') return { ok: false, error: 'missing field Name' };
  const fields: [keyof OptRecord, string[]][] = [
    ['f', ['FocalLength']], ['S', ['SensorSize']], ['width', ['ImageDimensions', 'Width']],
    ['height', ['ImageDimensions', 'Height']], ['x', ['PrincipalPoint', 'X']], ['y', ['PrincipalPoint', 'Y']],
    ['K1', ['Distortion', 'K1']], ['K2', ['Distortion', 'K2']], ['K3', ['Distortion', 'K3']],
    ['P1', ['Distortion', 'P1']], ['P2', ['Distortion', 'P2']],
  ];
  const record: Record<string, unknown> = { Name: name.trim() };
  for (const [key, path] of fields) {
    const raw = get(answer, path);
    const value = typeof raw === 'string' && raw.trim() !== '' ? Number(raw) : raw;
    if (typeof value !== 'number' || !Number.isFinite(value)) return { ok: false, error: `missing field ${path.join('.')}` };
    record[key] = value;
  }
  const r = record as unknown as OptRecord;
  if (!(r.f > 0)) return { ok: false, error: 'FocalLength must be positive' };
  if (!(r.width > 0)) return { ok: false, error: 'ImageDimensions.Width must be positive' };
  return { ok: true, record: r };
}

// Fixed decimals; a negative zero is written as zero.
const fixed = (x: number, digits: number): string => (x === 0 ? 0 : x).toFixed(digits);

function lines(r: OptRecord, kNames: [string, string, string]): string {
  const u = r.S / r.width;
  const out = [
    `FocalLength = ${fixed(r.f, 15)}mm`,
    `FocalLength = ${fixed(r.f, 8)}pixel`,
    `SensorSize = ${fixed(r.S, 2)}mm`,
    `UnitSize = ${fixed(u, 10)}mm`,
    `X0 = ${fixed((r.x - r.width / 2) * u, 10)}mm`,
    `Y0 = ${fixed((r.y - r.height / 2) * u, 10)}mm`,
    `${kNames[0]} = ${fixed(-r.K1 / r.f ** 2, 20)}`,
    `${kNames[1]} = ${fixed(-r.K2 / r.f ** 4, 20)}`,
    `${kNames[2]} = ${fixed(-r.K3 / r.f ** 6, 20)}`,
    `P1 = ${fixed(-r.P1 / r.f, 20)}`,
    `P2 = ${fixed(r.P2 / r.f, 20)}`,
  ];
  return out.map((l) => l + '\r\n').join('');
}

export const mapMatrixText = (r: OptRecord): string => lines(r, ['K3', 'K5', 'K7']);
export const inphoText = (r: OptRecord): string => lines(r, ['K1', 'K2', 'K3']);
export const mapMatrixName = (r: OptRecord): string => `${r.Name} for MapMatrix.txt`;
export const inphoName = (r: OptRecord): string => `${r.Name} for Inpho.txt`;
