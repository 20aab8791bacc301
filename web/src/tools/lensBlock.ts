// The lens block of a photo: the product namespace's `NorvaData` list, overridden by `DewarpData`.

export interface LensBlock {
  read: boolean;
  id: string | null;
  pixelWidth: number | null;
  pixelHeight: number | null;
  modelType: string | null;
  modelBand: string | null;
  sensorSize: number | null;
  focalLength: number | null;
  k1: number | null;
  k2: number | null;
  k3: number | null;
  p1: number | null;
  p2: number | null;
  direct: boolean;
  principalX: number | null;
  principalY: number | null;
  aspectRatio: number | null;
  skew: number | null;
  modified: string | null;
}

const num = (s: string | undefined): number | null => {
  if (s === undefined || s.trim() === '') return null;
  const n = Number(s.trim());
  return Number.isFinite(n) ? n : null;
};
const str = (s: string | undefined): string | null => (s === undefined || s.trim() === '' ? null : s.trim());
const flag = (s: string | undefined): boolean => (s ?? '').trim().toUpperCase() === 'TRUE';

// The fields of `NorvaData` in order (the third is not read); a shorter list leaves the rest empty.
export function parseNorvaData(text: unknown): LensBlock | null {
  if (typeof text !== 'string' || !text.includes(',')) return null;
  const f = text.split(',');
  return {
    read: flag(f[0]),
    id: str(f[1]),
    pixelWidth: num(f[3]),
    pixelHeight: num(f[4]),
    modelType: str(f[5]),
    modelBand: str(f[6]),
    sensorSize: num(f[7]),
    focalLength: num(f[8]),
    k1: num(f[9]),
    k2: num(f[10]),
    k3: num(f[11]),
    p1: num(f[12]),
    p2: num(f[13]),
    direct: flag(f[14]),
    principalX: num(f[15]),
    principalY: num(f[16]),
    aspectRatio: num(f[17]),
    skew: num(f[18]),
    modified: str(f[19]),
  };
}

export interface Dewarp {
  date: string;
  fx: number;
  fy: number;
  cx: number;
  cy: number;
  k1: number;
  k2: number;
  p1: number;
  p2: number;
  k3: number;
}

// "date;fx,fy,cx,cy,k1,k2,p1,p2,k3"; anything short of nine numbers is not a dewarp record.
export function parseDewarpData(text: unknown): Dewarp | null {
  if (typeof text !== 'string') return null;
  const at = text.indexOf(';');
  if (at < 0) return null;
  const values = text.slice(at + 1).split(',').map((s) => num(s));
  if (values.length < 9 || values.slice(0, 9).some((v) => v === null)) return null;
  const [fx, fy, cx, cy, k1, k2, p1, p2, k3] = values as number[];
  return { date: text.slice(0, at).trim(), fx, fy, cx, cy, k1, k2, p1, p2, k3 };
}

// The block of a photo: `NorvaData` with the dewarp values over it (focal length from fx and the
// sensor size, principal point from the image centre and cx, cy).
export function lensBlock(norvaData: unknown, dewarpData: unknown): LensBlock | null {
  const block = parseNorvaData(norvaData);
  if (!block) return null;
  const d = parseDewarpData(dewarpData);
  if (!d) return block;
  const out = { ...block, modified: d.date || block.modified, k1: d.k1, k2: d.k2, p1: d.p1, p2: d.p2, k3: d.k3 };
  if (block.sensorSize !== null && block.pixelWidth) out.focalLength = (d.fx * block.sensorSize) / block.pixelWidth;
  if (block.pixelWidth !== null) out.principalX = block.pixelWidth / 2 + d.cx;
  if (block.pixelHeight !== null) out.principalY = block.pixelHeight / 2 + d.cy;
  return out;
}
