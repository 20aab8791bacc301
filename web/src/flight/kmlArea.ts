// The copy screen's KML areas: per picked flight its outline (or a polygon of a KML file) widened by
// a radius; areas that overlap are merged into one entry naming every flight.
import { booleanIntersects } from '@turf/boolean-intersects';
import { buffer } from '@turf/buffer';
import { featureCollection, lineString, point, polygon } from '@turf/helpers';
import { union } from '@turf/union';
import type { Feature, MultiPolygon, Polygon } from 'geojson';
import type { PosRow } from '../ipc/types';
import type { LonLat } from './geometry';
import { convexHull } from './geometry';
import type { AreaRings } from './footprint';
import { isReadable } from './posRows';

export class KmlError extends Error {}

export const RADIUS_FACTOR = 0.34;

// A row with neither position nor altitude; a row that was not read has none.
const withoutPlace = (r: PosRow) => !isReadable(r) || (!Number(r.lon) && !Number(r.lat) && !Number(r.abs_alt) && !Number(r.rlt_alt));

// The automatic widening: the mean relative altitude of the rows that have a position or an
// altitude, times 0.34, rounded; 0 without such rows.
export function kmlRadius(rows: PosRow[]): number {
  const kept = rows.filter((r) => !withoutPlace(r));
  if (kept.length === 0) return 0;
  const mean = kept.reduce((s, r) => s + (Number(r.rlt_alt) || 0), 0) / kept.length;
  return Math.round(mean * RADIUS_FACTOR);
}

// The first polygon's outer ring of a KML text, as longitude/latitude pairs.
export function kmlPolygon(text: string): LonLat[] {
  const polygonMatch = /<(?:\w+:)?Polygon\b[\s\S]*?<\/(?:\w+:)?Polygon>/.exec(text);
  if (!polygonMatch) throw new KmlError('the KML file holds no polygon');
  const coordinates = /<(?:\w+:)?coordinates>([\s\S]*?)<\/(?:\w+:)?coordinates>/.exec(polygonMatch[0]);
  if (!coordinates) throw new KmlError('the KML polygon has no coordinates');
  const ring: LonLat[] = [];
  for (const tuple of coordinates[1].trim().split(/\s+/)) {
    const [lon, lat] = tuple.split(',').map(Number);
    if (!Number.isFinite(lon) || !Number.isFinite(lat)) throw new KmlError(`the KML polygon has a bad point "${tuple}"`);
    ring.push([lon, lat]);
  }
  const distinct = new Set(ring.map((p) => p.join(','))).size;
  if (distinct < 3) throw new KmlError('the KML polygon has fewer than three points');
  return ring;
}

function closed(ring: LonLat[]): LonLat[] {
  const [a, b] = [ring[0], ring[ring.length - 1]];
  return a[0] === b[0] && a[1] === b[1] ? ring : [...ring, a];
}

// The outline widened by `radius` metres (0 or less: the outline itself). An outline of one or two
// points (rows along a single line) is widened as that point or line.
export function widenedArea(outline: LonLat[], radius: number): Feature<Polygon | MultiPolygon> | null {
  if (outline.length >= 3) {
    const base = polygon([closed(outline)]);
    return radius > 0 ? (buffer(base, radius, { units: 'meters' }) as Feature<Polygon | MultiPolygon>) ?? null : base;
  }
  if (outline.length === 0 || radius <= 0) return null;
  const shape = outline.length === 1 ? point(outline[0]) : lineString(outline);
  return (buffer(shape, radius, { units: 'meters' }) as Feature<Polygon | MultiPolygon>) ?? null;
}

export function outlineOf(rows: PosRow[]): LonLat[] {
  return convexHull(rows.filter((r) => isReadable(r) && Number(r.lon) && Number(r.lat)).map((r) => [Number(r.lon), Number(r.lat)] as LonLat));
}

export interface LabelledArea {
  labels: string[];
  area: Feature<Polygon | MultiPolygon>;
}

// Areas that overlap one another become one, naming the labels of all of them.
export function mergeAreas(areas: LabelledArea[]): LabelledArea[] {
  const out: LabelledArea[] = [];
  for (const next of areas) {
    let current = { labels: [...next.labels], area: next.area };
    for (let i = out.length - 1; i >= 0; i--) {
      if (!booleanIntersects(out[i].area, current.area)) continue;
      const joined = union(featureCollection([out[i].area, current.area])) as Feature<Polygon | MultiPolygon> | null;
      if (!joined) continue;
      current = { labels: [...out[i].labels, ...current.labels], area: joined };
      out.splice(i, 1);
    }
    out.push(current);
  }
  return out;
}

// The outer rings of an area, for the footprint test.
export function outerRings(area: Feature<Polygon | MultiPolygon>): AreaRings {
  const g = area.geometry;
  if (g.type === 'Polygon') return [g.coordinates[0] as LonLat[]];
  return g.coordinates.map((p) => p[0] as LonLat[]);
}
