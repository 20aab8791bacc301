// The measuring tools on the globe: a left click adds a point, a right click ends a distance or an
// area (a point ends at once). Each finished measurement stays drawn with its label until cleared.
import { pickCartographic } from './globePick';
import { measured, type MeasureKind, type Units } from './measure';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

export interface MeasureEvents {
  result(kind: MeasureKind, text: string): void;
  refused(problem: 'selfIntersect'): void;
}

export interface MeasureTool {
  start(kind: MeasureKind): void; // ends a drawing in progress without a result
  clear(): void; // every measurement off the map
  stop(): void; // no drawing; the results stay
  destroy(): void;
}

const COLOUR = '#ffd400';

export function createMeasureTool(C: AnyCesium, viewer: AnyCesium, units: () => Units, events: MeasureEvents): MeasureTool {
  const scene = viewer.scene;
  const render = () => scene.requestRender();
  const colour = C.Color.fromCssColorString(COLOUR);
  let handler: AnyCesium = null;
  let kind: MeasureKind | null = null;
  let points: [number, number, number][] = [];
  let drawing: AnyCesium[] = []; // entities of the measurement in progress
  let done: AnyCesium[] = []; // entities of finished measurements

  const toCartesian = ([lon, lat, h]: [number, number, number]) => C.Cartesian3.fromDegrees(lon, lat, h);

  function pick(position: AnyCesium): [number, number, number] | null {
    const c = pickCartographic(C, viewer, position);
    if (!c) return null;
    return [C.Math.toDegrees(c.longitude), C.Math.toDegrees(c.latitude), scene.globe.getHeight(c) ?? c.height ?? 0];
  }

  function dropDrawing() {
    for (const e of drawing) viewer.entities.remove(e);
    drawing = [];
    points = [];
  }

  function add(entity: AnyCesium) {
    drawing.push(viewer.entities.add(entity));
  }

  function vertex(p: [number, number, number]) {
    add({ position: toCartesian(p), point: { pixelSize: 8, color: colour, outlineColor: C.Color.BLACK, outlineWidth: 1, disableDepthTestDistance: Number.POSITIVE_INFINITY } });
  }

  function shape() {
    drawing = drawing.filter((e) => {
      if (e.polyline || e.polygon) viewer.entities.remove(e);
      return !(e.polyline || e.polygon);
    });
    if (points.length < 2) return;
    const positions = points.map(toCartesian);
    if (kind === 'area' && points.length >= 3) {
      add({ polygon: { hierarchy: positions, material: colour.withAlpha(0.25), perPositionHeight: false } });
      add({ polyline: { positions: [...positions, positions[0]], width: 2, material: colour, clampToGround: true } });
    } else {
      add({ polyline: { positions, width: 2, material: colour, clampToGround: true } });
    }
  }

  function finish() {
    if (!kind) return;
    const outcome = measured(kind, points, units());
    if (!outcome) return;
    if ('refused' in outcome) {
      dropDrawing();
      events.refused(outcome.refused);
      render();
      return;
    }
    const at = points[points.length - 1];
    add({
      position: toCartesian(at),
      label: {
        text: outcome.text, font: '14px sans-serif', fillColor: C.Color.WHITE, showBackground: true,
        backgroundColor: C.Color.BLACK.withAlpha(0.7), pixelOffset: new C.Cartesian2(0, -18),
        disableDepthTestDistance: Number.POSITIVE_INFINITY,
      },
    });
    done.push(...drawing);
    drawing = [];
    points = [];
    events.result(kind, outcome.text);
    render();
  }

  function listen() {
    if (handler) return;
    handler = new C.ScreenSpaceEventHandler(scene.canvas);
    handler.setInputAction((click: AnyCesium) => {
      if (!kind) return;
      const p = pick(click.position);
      if (!p) return;
      points.push(p);
      vertex(p);
      shape();
      if (kind === 'point') finish();
      render();
    }, C.ScreenSpaceEventType.LEFT_CLICK);
    handler.setInputAction(() => finish(), C.ScreenSpaceEventType.RIGHT_CLICK);
  }

  return {
    start(next) {
      dropDrawing();
      kind = next;
      listen();
      render();
    },
    clear() {
      dropDrawing();
      for (const e of done) viewer.entities.remove(e);
      done = [];
      render();
    },
    stop() {
      dropDrawing();
      kind = null;
      handler?.destroy();
      handler = null;
      render();
    },
    destroy() {
      handler?.destroy();
      handler = null;
    },
  };
}
