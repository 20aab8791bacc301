import { describe, expect, it } from 'vitest';
import type { PosRow } from '../ipc/types';
import { attitude, footprintFlags } from './footprint';
import { kmlPolygon, kmlRadius, mergeAreas, outerRings, outlineOf, widenedArea, KmlError } from './kmlArea';
import type { LonLat } from './geometry';

// Metres east and north of 116° E, 40° N as degrees (good to centimetres over 100 m).
const M_LAT = 1 / 111034.6;
const M_LON = 1 / 85393.8;
const at = (east: number, northM: number): LonLat => [116 + east * M_LON, 40 + northM * M_LAT];
const square = (half: number, cx = 0, cy = 0): LonLat[] =>
  [at(cx - half, cy - half), at(cx + half, cy - half), at(cx + half, cy + half), at(cx - half, cy + half)];

const row = (east: number, northM: number, over: Partial<PosRow> = {}): PosRow => {
  const [lon, lat] = at(east, northM);
  return { id: '1', camera: 3, date: '', time: '', lon, lat, abs_alt: 140, rlt_alt: 40, q: 50, yaw: 90, pitch: -90, roll: 0, ...over } as PosRow;
};

describe('footprint test of rows against an area', () => {
  const area = [square(25)];
  // The first row fixes the plane: ground at 140 - 40 = 100 m.
  const first = row(0, 0);

  it.each([
    ['nadir inside the 50 m square', row(10, -10), false],
    ['nadir outside the 50 m square', row(60, 0), true],
    ['pitch -45 to the east: the cut moves 40 m out', row(0, 0, { pitch: -45 }), true],
    ['pitch -45 to the west from outside: the cut comes in', row(60, 0, { yaw: 270, pitch: -45 }), false],
    ['pitch -80: the cut moves 7 m, still inside', row(0, 0, { pitch: -80 }), false],
    ['p_ angles win over the plain ones', row(0, 0, { pitch: -90, p_pitch: -45, p_yaw: 90 }), true],
    ['p_ angles win: nadir despite a tilted plain pitch', row(0, 0, { pitch: -45, p_pitch: -90 }), false],
    ['looking at the horizon: no cut', row(0, 0, { pitch: 0 }), true],
    ['below the plane: no cut', row(0, 0, { abs_alt: 90 }), true],
    ['roll leaves the ray alone', row(10, 10, { roll: 30 }), false],
  ])('%s', (_name, r, filtered) => {
    expect(footprintFlags([first, r], area)[1]).toBe(filtered);
  });

  it('a row without angles looks straight down', () => {
    expect(attitude({ id: '1' } as PosRow)).toEqual({ heading: 0, pitch: -90 });
  });

  it('an area of two polygons keeps rows in either', () => {
    const flags = footprintFlags([first, row(100, 0), row(200, 0)], [square(25), square(10, 100, 0)]);
    expect(flags).toEqual([false, false, true]);
  });

  it('no rows, no flags', () => {
    expect(footprintFlags([], area)).toEqual([]);
  });
});

describe('automatic KML radius', () => {
  const r = (rlt_alt: number, lon = 116, lat = 40, abs_alt = 100) => ({ id: '1', camera: 1, date: '', time: '', lon, lat, abs_alt, rlt_alt, q: 50 }) as PosRow;
  it.each([
    ['mean relative altitude times 0.34, rounded', [r(100), r(120)], 37],
    ['rows without position or altitude left out', [r(100), r(0, 0, 0, 0), r(0, 0, 0, 0)], 34],
    ['no rows', [], 0],
    ['only zero rows', [r(0, 0, 0, 0)], 0],
    ['rounding half up', [r(25)], 9],
  ])('%s', (_name, rows, radius) => {
    expect(kmlRadius(rows)).toBe(radius);
  });
});

describe('areas', () => {
  it('a widened outline holds points within the radius and not beyond', () => {
    const area = widenedArea(square(25), 20)!;
    const rings = outerRings(area);
    const first = row(0, 0);
    const flags = footprintFlags([first, row(40, 0), row(50, 0)], rings);
    expect(flags).toEqual([false, false, true]);
  });

  it('overlapping areas merge with both labels; a distant one stays apart', () => {
    const a = { labels: ['0506_F001'], area: widenedArea(square(25), 10)! };
    const b = { labels: ['0506_F002'], area: widenedArea(square(25, 60, 0), 10)! };
    const c = { labels: ['0506_F003'], area: widenedArea(square(25, 1000, 0), 10)! };
    const merged = mergeAreas([a, c, b]);
    expect(merged.map((m) => m.labels.sort())).toEqual([['0506_F003'], ['0506_F001', '0506_F002']]);
  });

  it('rows along one line: the line is widened, middle rows kept', () => {
    const rows = [row(0, 0), row(0, 100), row(0, 200), row(0, 300)];
    const rings = outerRings(widenedArea(outlineOf(rows), 20)!);
    expect(footprintFlags(rows, rings)).toEqual([false, false, false, false]);
    expect(footprintFlags([rows[0], row(40, 150)], rings)[1]).toBe(true);
    expect(widenedArea([at(0, 0)], 0)).toBeNull();
  });

  it('radius 0 keeps the outline', () => {
    expect(outerRings(widenedArea(square(25), 0)!)[0]).toHaveLength(5);
  });
});

describe('KML polygons', () => {
  const kml = (body: string) => `<?xml version="1.0"?><kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark>${body}</Placemark></Document></kml>`;
  it('reads the outer ring of the first polygon', () => {
    const text = kml('<Polygon><outerBoundaryIs><LinearRing><coordinates>\n 116,40,0 116.001,40,0\n116.001,40.001,0 116,40 </coordinates></LinearRing></outerBoundaryIs></Polygon>');
    expect(kmlPolygon(text)).toEqual([[116, 40], [116.001, 40], [116.001, 40.001], [116, 40]]);
  });

  it.each([
    ['no polygon', kml('<Point><coordinates>116,40</coordinates></Point>')],
    ['polygon without coordinates', kml('<Polygon></Polygon>')],
    ['a bad point', kml('<Polygon><coordinates>116,40 x,y 116,41</coordinates></Polygon>')],
    ['two points', kml('<Polygon><coordinates>116,40 116,41 116,40</coordinates></Polygon>')],
    ['not KML at all', '"quoted" text'],
  ])('refused: %s', (_name, text) => {
    expect(() => kmlPolygon(text)).toThrow(KmlError);
  });
});
