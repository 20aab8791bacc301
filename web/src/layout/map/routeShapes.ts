// What the main map draws of the stored route tasks: each task's area, its flight line and, for a
// facade (Vertical) task whose wall is shown, the facade wall between its two elevations.
import type { JsonObject } from '../../ipc/types';
import { unpackArea } from '../../wayline/cartesian';
import { MissionType } from '../../wayline/routeFile';
import type { LonLat } from '../../wayline/sphere';

export interface RouteShape {
  id: string;
  area: LonLat[];
  line: [number, number, number][];
  wall: { bottom: number; top: number } | null;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

// Whether a task shows its facade wall: a facade task whose setting does not turn it off.
export function showsWall(record: JsonObject): boolean {
  if (Number(record.missionType) !== MissionType.Vertical) return false;
  const config = (record.waylineConfig ?? {}) as JsonObject;
  return config.showVertical !== false;
}

export function routeShapes(records: JsonObject[]): RouteShape[] {
  const shapes: RouteShape[] = [];
  for (const r of records) {
    const area = unpackArea(r.polygon);
    const line = (Array.isArray(r.flightLine) ? r.flightLine : [])
      .filter((p): p is number[] => Array.isArray(p) && p.length >= 2 && finite(p[0]) && finite(p[1]))
      .map((p) => [p[0], p[1], finite(p[2]) ? p[2] : 0] as [number, number, number]);
    if (typeof area === 'string' && line.length === 0) continue;
    const config = (r.waylineConfig ?? {}) as JsonObject;
    const bottom = Number(config.verticalMinHeight);
    const top = Number(config.verticalMaxHeight);
    const wall = typeof area !== 'string' && showsWall(r) && Number.isFinite(bottom) && Number.isFinite(top) && top > bottom ? { bottom, top } : null;
    shapes.push({ id: String(r.id), area: typeof area === 'string' ? [] : area, line, wall });
  }
  return shapes;
}
