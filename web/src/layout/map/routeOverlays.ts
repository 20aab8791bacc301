// The stored route tasks on the main map (the Route tab): areas clamped to the ground, flight lines
// at their heights, facade walls.
import type { RouteShape } from './routeShapes';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

const AREA = '#ffd400';
const LINE = '#00e0ff';
const WALL = '#ff7a45';

export class RouteOverlays {
  private entities: AnyCesium[] = [];
  private counts = { areas: 0, lines: 0, walls: 0 };

  constructor(private readonly C: AnyCesium, private readonly viewer: AnyCesium) {}

  set(shapes: RouteShape[]): void {
    const { C, viewer } = this;
    for (const e of this.entities) viewer.entities.remove(e);
    this.entities = [];
    this.counts = { areas: 0, lines: 0, walls: 0 };
    const colour = (css: string) => C.Color.fromCssColorString(css);
    for (const s of shapes) {
      if (s.area.length >= 3) {
        const ring = C.Cartesian3.fromDegreesArray([...s.area, s.area[0]].flat());
        this.entities.push(viewer.entities.add({
          polygon: { hierarchy: ring.slice(0, -1), material: colour(AREA).withAlpha(0.15) },
          polyline: { positions: ring, clampToGround: true, width: 2, material: colour(AREA) },
        }));
        this.counts.areas++;
        if (s.wall) {
          this.entities.push(viewer.entities.add({
            wall: {
              positions: C.Cartesian3.fromDegreesArrayHeights([...s.area, s.area[0]].flatMap(([lon, lat]) => [lon, lat, s.wall!.top])),
              minimumHeights: Array(s.area.length + 1).fill(s.wall.bottom),
              material: colour(WALL).withAlpha(0.45), outline: true, outlineColor: colour(WALL),
            },
          }));
          this.counts.walls++;
        }
      }
      if (s.line.length >= 2) {
        this.entities.push(viewer.entities.add({
          polyline: { positions: C.Cartesian3.fromDegreesArrayHeights(s.line.flat()), width: 2, material: colour(LINE) },
        }));
        this.counts.lines++;
      }
    }
    viewer.scene.requestRender();
  }

  // What is drawn, for the tests.
  summary(): { areas: number; lines: number; walls: number } {
    return { ...this.counts };
  }
}
