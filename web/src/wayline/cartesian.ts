// Stored areas are packed Earth-centred coordinates (x, y, z in threes) on the WGS84 ellipsoid.

import type { LonLat } from './sphere';

const A = 6378137;
const F = 1 / 298.257223563;
const E2 = F * (2 - F);

export function toCartesian([lon, lat]: LonLat, height = 0): [number, number, number] {
  const λ = (lon * Math.PI) / 180, φ = (lat * Math.PI) / 180;
  const n = A / Math.sqrt(1 - E2 * Math.sin(φ) ** 2);
  return [(n + height) * Math.cos(φ) * Math.cos(λ), (n + height) * Math.cos(φ) * Math.sin(λ), (n * (1 - E2) + height) * Math.sin(φ)];
}

export function fromCartesian([x, y, z]: [number, number, number]): LonLat {
  const p = Math.hypot(x, y);
  let φ = Math.atan2(z, p * (1 - E2));
  for (let i = 0; i < 6; i++) {
    const n = A / Math.sqrt(1 - E2 * Math.sin(φ) ** 2);
    const h = p / Math.cos(φ) - n;
    φ = Math.atan2(z, p * (1 - (E2 * n) / (n + h)));
  }
  return [(Math.atan2(y, x) * 180) / Math.PI, (φ * 180) / Math.PI];
}

// Why a stored value is no area (keys of the route messages).
export type StoredAreaProblem = 'noArea' | 'partialPoints' | 'notNumber' | 'offEarth' | 'fewCorners';

// The area's corners, or the key of the message saying why the stored value is no area.
export function unpackArea(packed: unknown): LonLat[] | StoredAreaProblem {
  if (!Array.isArray(packed) || packed.length === 0) return 'noArea';
  if (packed.length % 3 !== 0) return 'partialPoints';
  if (!packed.every((v) => typeof v === 'number' && Number.isFinite(v))) return 'notNumber';
  const corners: LonLat[] = [];
  for (let i = 0; i < packed.length; i += 3) {
    const xyz = packed.slice(i, i + 3) as [number, number, number];
    if (Math.hypot(...xyz) < 6e6) return 'offEarth';
    corners.push(fromCartesian(xyz));
  }
  return corners.length < 3 ? 'fewCorners' : corners;
}

export const packArea = (corners: LonLat[]): number[] => corners.flatMap((c) => toCartesian(c));
