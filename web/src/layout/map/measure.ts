// What the measuring tools show: a point's position, a path's length, an area's size, in the
// interface language's units ("米" / "平方千米" under CN, "meter" / "km²" under EN), and the refusal
// of an area whose edges cross.
import { areaKm2, selfIntersects } from '../../wayline/area';
import { pathLength, type LonLat } from '../../wayline/sphere';

export type MeasureKind = 'point' | 'distance' | 'area';

export interface Units {
  meter: string;
  km2: string;
}

export type Measured = { text: string } | { refused: 'selfIntersect' } | null;

// A number with `digits` decimals, without the "-" of a negative value that rounds to zero.
export function fixed(value: number, digits: number): string {
  const text = value.toFixed(digits);
  return /^-0\.?0*$/.test(text) ? text.slice(1) : text;
}

// A finished drawing of `kind` through `points` ([lon, lat, height]): its text, a refusal, or null
// when it has too few points to say anything.
export function measured(kind: MeasureKind, points: [number, number, number][], units: Units): Measured {
  if (kind === 'point') {
    const last = points[points.length - 1];
    if (!last) return null;
    const [lon, lat, height] = last;
    return { text: `${fixed(lon, 6)}, ${fixed(lat, 6)}, ${fixed(height, 2)} ${units.meter}` };
  }
  const flat: LonLat[] = points.map(([lon, lat]) => [lon, lat]);
  if (kind === 'distance') {
    if (flat.length < 2) return null;
    return { text: `${pathLength(flat).toFixed(2)} ${units.meter}` };
  }
  if (flat.length < 3) return null;
  if (selfIntersects(flat)) return { refused: 'selfIntersect' };
  return { text: `${areaKm2(flat).toFixed(6)} ${units.km2}` };
}
