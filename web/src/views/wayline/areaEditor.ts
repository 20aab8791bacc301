// Drawing a survey area on the globe: left click adds a corner, right click ends, dragging a corner
// moves it, a double click on an edge inserts a corner. Also shows the confirmed area and the line.

import { pickCartographic } from '../../layout/map/globePick';
import { insertCorner, nearestEdge } from '../../wayline/area';
import { distance, type LonLat, type LonLatAlt } from '../../wayline/sphere';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

export interface AreaEditorEvents {
  changed(corners: LonLat[]): void; // while drawing, after every edit (a drag: on release)
  ended(): void; // right click
}

export interface AreaEditor {
  draw(corners: LonLat[]): void; // enter drawing, from these corners
  stopDrawing(): LonLat[];
  showArea(corners: LonLat[] | null): void;
  showLine(points: LonLatAlt[]): void;
  destroy(): void;
}

// Corners added this shortly before a double click came from its own two clicks.
const DOUBLE_CLICK_MS = 1000;

export function createAreaEditor(C: AnyCesium, viewer: AnyCesium, events: AreaEditorEvents): AreaEditor {
  const scene = viewer.scene;
  // the globe draws frames on demand: every edit here asks for one
  const render = () => scene.requestRender();
  const handler = new C.ScreenSpaceEventHandler(scene.canvas);
  const yellow = C.Color.YELLOW;
  let corners: LonLat[] = [];
  let drawing = false;
  let dragged = -1;
  let added: number[] = []; // when each corner was added by a click (0: otherwise)
  let cornerEntities: AnyCesium[] = [];
  let fill: AnyCesium = null;
  let line: AnyCesium = null;

  // Corners are picked on the terrain and kept without a height: the corners and the outline are
  // drawn on the ground, where they were picked (at the ellipsoid they would show away from the
  // cursor over high ground, and a corner could not be grabbed where it was set).
  const toCartesian = ([lon, lat]: LonLat) => C.Cartesian3.fromDegrees(lon, lat, 0);
  const outline = viewer.entities.add({
    polyline: {
      positions: new C.CallbackProperty(() => (corners.length > 1 ? [...corners, corners[0]].map(toCartesian) : []), false),
      width: 3,
      material: yellow,
      clampToGround: true,
      arcType: C.ArcType.GEODESIC,
    },
  });

  function pick(position: AnyCesium): LonLat | null {
    const c = pickCartographic(C, viewer, position);
    if (!c) return null;
    return [C.Math.toDegrees(c.longitude), C.Math.toDegrees(c.latitude)];
  }

  function cornerAt(position: AnyCesium): number {
    const picked = scene.pick(position);
    const index = picked?.id?.cornerIndex;
    return typeof index === 'number' ? index : -1;
  }

  function redrawCorners() {
    for (const e of cornerEntities) viewer.entities.remove(e);
    cornerEntities = drawing
      ? corners.map((c, i) => {
          const e = viewer.entities.add({
            position: new C.CallbackProperty(() => toCartesian(corners[i] ?? c), false),
            point: {
              pixelSize: 10,
              color: C.Color.WHITE,
              outlineColor: yellow,
              outlineWidth: 2,
              heightReference: C.HeightReference.CLAMP_TO_GROUND,
              disableDepthTestDistance: Number.POSITIVE_INFINITY,
            },
          });
          e.cornerIndex = i;
          return e;
        })
      : [];
  }

  function changed() {
    redrawCorners();
    render();
    events.changed([...corners]);
  }

  handler.setInputAction((click: AnyCesium) => {
    if (!drawing) return;
    const at = pick(click.position);
    if (!at) return;
    corners.push(at);
    added.push(Date.now());
    changed();
  }, C.ScreenSpaceEventType.LEFT_CLICK);

  handler.setInputAction((click: AnyCesium) => {
    if (!drawing) return;
    const at = pick(click.position);
    if (!at) return;
    // near enough an edge or a corner: a hundredth of the camera's height, at least 5 m
    const near = Math.max(5, viewer.camera.positionCartographic.height / 100);
    // the two clicks of the double click added corners of their own: taken back
    for (let n = 0; n < 2 && corners.length > 0; n++) {
      const last = corners[corners.length - 1];
      if (Date.now() - (added[corners.length - 1] ?? 0) > DOUBLE_CLICK_MS || distance(last, at) > near) break;
      corners.pop();
      added.pop();
    }
    const nearest = corners.length >= 3 ? nearestEdge(corners, at) : { edge: -1, distance: Infinity };
    if (nearest.edge >= 0 && nearest.distance <= near) {
      corners = insertCorner(corners, nearest.edge, at);
      added.splice(nearest.edge + 1, 0, 0);
    }
    changed();
  }, C.ScreenSpaceEventType.LEFT_DOUBLE_CLICK);

  handler.setInputAction(() => {
    if (!drawing) return;
    events.ended();
  }, C.ScreenSpaceEventType.RIGHT_CLICK);

  handler.setInputAction((down: AnyCesium) => {
    if (!drawing) return;
    dragged = cornerAt(down.position);
    if (dragged >= 0) scene.screenSpaceCameraController.enableInputs = false;
  }, C.ScreenSpaceEventType.LEFT_DOWN);

  handler.setInputAction((move: AnyCesium) => {
    if (dragged < 0) return;
    const at = pick(move.endPosition);
    if (at) corners[dragged] = at; // the callbacks draw it on the frame asked for here
    added[dragged] = 0;
    render();
  }, C.ScreenSpaceEventType.MOUSE_MOVE);

  handler.setInputAction(() => {
    if (dragged < 0) return;
    dragged = -1;
    scene.screenSpaceCameraController.enableInputs = true;
    events.changed([...corners]);
  }, C.ScreenSpaceEventType.LEFT_UP);

  return {
    draw(from) {
      corners = [...from];
      added = from.map(() => 0);
      drawing = true;
      if (fill) fill.show = false;
      redrawCorners();
      render();
    },
    stopDrawing() {
      drawing = false;
      dragged = -1;
      scene.screenSpaceCameraController.enableInputs = true;
      redrawCorners();
      render();
      return [...corners];
    },
    showArea(area) {
      if (fill) viewer.entities.remove(fill);
      fill = null;
      corners = area ? [...area] : [];
      if (area && area.length >= 3) {
        fill = viewer.entities.add({
          polygon: { hierarchy: area.map(toCartesian), material: yellow.withAlpha(0.2) },
        });
      }
      render();
    },
    showLine(points) {
      if (line) viewer.entities.remove(line);
      line = null;
      if (points.length > 1) {
        line = viewer.entities.add({
          polyline: {
            positions: C.Cartesian3.fromDegreesArrayHeights(points.flat()),
            width: 2,
            material: C.Color.fromCssColorString('#0AEE8B'),
            depthFailMaterial: C.Color.fromCssColorString('#0AEE8B'),
          },
        });
      }
      render();
    },
    destroy() {
      handler.destroy();
      scene.screenSpaceCameraController.enableInputs = true;
      for (const e of [...cornerEntities, outline, fill, line]) if (e) viewer.entities.remove(e);
      render();
    },
  };
}
