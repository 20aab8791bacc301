// The survey area of an imported KML document: the outer ring of its first polygon.

import { MAX_AREA_CORNERS } from './area';
import type { RouteText } from './limits';
import type { LonLat } from './sphere';

export const NO_POLYGON: RouteText = { key: 'noPolygon' };

// The corners (without the closing repeat), or the message saying why there are none.
export function areaFromKml(text: string): LonLat[] | RouteText {
  const polygon = /<(?:[\w-]+:)?Polygon\b[\s\S]*?<\/(?:[\w-]+:)?Polygon>/.exec(text);
  if (!polygon) return NO_POLYGON;
  const outer = /<(?:[\w-]+:)?outerBoundaryIs\b[\s\S]*?<\/(?:[\w-]+:)?outerBoundaryIs>/.exec(polygon[0])?.[0] ?? polygon[0];
  const coordinates = /<(?:[\w-]+:)?coordinates\b[^>]*>([\s\S]*?)<\/(?:[\w-]+:)?coordinates>/.exec(outer);
  if (!coordinates) return NO_POLYGON;
  const tuples = coordinates[1].trim().split(/\s+/).filter((t) => t.length > 0);
  if (tuples.length > MAX_AREA_CORNERS + 1) return { key: 'kmlTooManyCorners', values: { count: tuples.length, max: MAX_AREA_CORNERS } };
  const corners: LonLat[] = [];
  for (const tuple of tuples) {
    const parts = tuple.split(',');
    const lon = Number(parts[0]), lat = Number(parts[1]);
    if (parts.length < 2 || parts[0] === '' || parts[1] === '' || !Number.isFinite(lon) || !Number.isFinite(lat)) return { key: 'kmlNoCoordinate', values: { corner: tuple.slice(0, 60) } };
    if (Math.abs(lon) > 180 || Math.abs(lat) > 90) return { key: 'kmlOutOfRange', values: { corner: tuple.slice(0, 60) } };
    corners.push([lon, lat]);
  }
  const first = corners[0], last = corners[corners.length - 1];
  if (corners.length > 1 && first[0] === last[0] && first[1] === last[1]) corners.pop();
  if (corners.length < 3) return { key: 'kmlFewCorners', values: { count: corners.length } };
  return corners;
}
