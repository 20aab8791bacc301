// The globe of the main window: CesiumJS, loaded by the entry page as a classic script.
import { baseMapSource, mapKeys } from './baseMaps';
import type { FlightRecord } from '../../ipc/types';
import { FlightPointLayer } from './flightPoints';
import { CLUSTER_DISTANCE } from './flightShapes';
import { ScrollQuiet } from './scrollQuiet';
import { drawnLevelAt, knownHeight } from './pointerHeight';

// Points added per frame while flights are being drawn (the frame that first draws them builds
// their buffers: a few microseconds a point).
const POINTS_PER_FRAME = 2500;
// Frames drawn after the last primitive was built (the entity layer shows it a tick later).
const SETTLING_FRAMES = 3;
// Outline and (faint) fill of the copy screen's KML areas.
const AREA_COLOUR = '#1677ff';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type AnyCesium = any;

export function cesium(): AnyCesium | null {
  return (globalThis as { Cesium?: AnyCesium }).Cesium ?? null;
}

export interface Globe {
  viewer: AnyCesium;
  setBaseMap(lang: 'CN' | 'EN', pair: number): Promise<void>;
  // The flights' points (hidden flights left out); unchanged flights keep theirs, new points come a
  // few thousand per frame.
  drawFlights(flights: FlightRecord[]): void;
  // Areas as outer rings of [lon, lat], clamped to the ground; each call replaces the last ones.
  drawAreas(rings: [number, number][][]): void;
  // Longitude, latitude (degrees) and height (metres, null where it is not known) under the mouse,
  // or null off the globe.
  onPointer(listener: (where: { lon: number; lat: number; height: number | null } | null) => void): void;
  // A left click: where on the canvas, and what was picked there (if anything).
  onClick(listener: (position: { x: number; y: number }, picked: unknown) => void): void;
  // The flights' points now on the globe.
  drawnPoints(): number;
  // Runs `step` in each frame the map draws, before it draws, until it answers false.
  eachFrame(step: () => boolean): void;
  destroy(): void;
}

async function imageryLayers(C: AnyCesium, lang: 'CN' | 'EN', pair: number): Promise<AnyCesium[]> {
  const source = baseMapSource(lang, mapKeys);
  if (source.kind === 'bundled') {
    const provider = await C.TileMapServiceImageryProvider.fromUrl(C.buildModuleUrl('Assets/Textures/NaturalEarthII'));
    return [new C.ImageryLayer(provider)];
  }
  const [base, label] = source.pairs[pair % source.pairs.length];
  const make = (layer: string) =>
    source.kind === 'national'
      ? new C.WebMapTileServiceImageryProvider({
          url: mapKeys.nationalUrl.replace('{layer}', layer).replace('{key}', mapKeys.nationalKey),
          layer, style: 'default', format: 'tiles', tileMatrixSetID: 'GoogleMapsCompatible',
          subdomains: ['t0', 't1', 't2', 't3', 't4', 't5', 't6', 't7'], maximumLevel: 18,
        })
      : new C.UrlTemplateImageryProvider({
          url: mapKeys.globalUrl.replace('{layer}', layer).replace('{key}', mapKeys.globalKey),
        });
  return [new C.ImageryLayer(make(base)), new C.ImageryLayer(make(label))];
}

async function terrain(C: AnyCesium, log: (text: string) => void): Promise<AnyCesium> {
  if (!mapKeys.terrainToken) return new C.EllipsoidTerrainProvider();
  try {
    C.Ion.defaultAccessToken = mapKeys.terrainToken;
    return await C.createWorldTerrainAsync({ requestVertexNormals: true });
  } catch (e) {
    log('请求地形图失败，报错信息' + String(e));
    return new C.EllipsoidTerrainProvider();
  }
}

export async function createGlobe(container: HTMLElement, lang: 'CN' | 'EN', log: (text: string) => void): Promise<Globe> {
  const C = cesium();
  if (!C) throw new Error('the globe library is not loaded');
  const [baseLayer] = await imageryLayers(C, lang, 0);
  const viewer = new C.Viewer(container, {
    baseLayer,
    terrainProvider: await terrain(C, log),
    geocoder: false,
    homeButton: false,
    sceneModePicker: false,
    baseLayerPicker: false,
    navigationHelpButton: false,
    animation: false,
    timeline: false,
    fullscreenButton: false,
    vrButton: false,
    infoBox: false,
    selectionIndicator: false,
    scene3DOnly: true,
    skyAtmosphere: false,
    skyBox: false,
    // Frames are drawn on demand: camera moves, tile loads and entity edits ask for them, and so
    // does every change below; a still map costs no frames (under a software GL a frame is dear).
    requestRenderMode: true,
    maximumRenderTimeChange: Infinity,
    // The map's own loop below draws the frames.
    useDefaultRenderLoop: false,
  });
  const scene = viewer.scene;
  const render = () => scene.requestRender();
  // Entity geometry is built in workers, and only drawn frames move it on (and show it once built):
  // while a primitive is being built, and for a few frames after, each tick asks for a frame.
  const building = (collection: AnyCesium): boolean => {
    for (let i = 0; i < collection.length; i++) {
      const p = collection.get(i);
      if (p.ready === false || (p instanceof C.PrimitiveCollection && building(p))) return true;
    }
    return false;
  };
  let settling = 0;
  viewer.clock.onTick.addEventListener(() => {
    if (building(scene.primitives) || building(scene.groundPrimitives)) settling = SETTLING_FRAMES;
    if (settling > 0) {
      settling--;
      render();
    }
  });
  // Without a sky box the widget makes no sun or moon; hide them where they exist.
  if (scene.sun) scene.sun.show = false;
  if (scene.moon) scene.moon.show = false;
  scene.globe.enableLighting = false;
  scene.postProcessStages.fxaa.enabled = true;
  scene.globe.depthTestAgainstTerrain = true;
  viewer.resolutionScale = window.devicePixelRatio || 1;
  // Keep the camera looking down (pitch at or below -10°).
  const limit = C.Math.toRadians(-10);
  viewer.camera.changed.addEventListener(() => {
    if (viewer.camera.pitch > limit) {
      viewer.camera.setView({
        destination: viewer.camera.positionWC.clone(),
        orientation: { heading: viewer.camera.heading, pitch: limit, roll: 0 },
      });
    }
  });
  // The first drawn frame, as a performance mark (read by the start-up benchmark).
  const firstFrame = scene.postRender.addEventListener(() => {
    firstFrame();
    performance.mark('norva-globe-first-frame');
  });
  const colours = new Map<string, AnyCesium>();
  const colourOf = (css: string) => {
    let c = colours.get(css);
    if (!c) colours.set(css, (c = C.Color.fromCssColorString(css)));
    return c;
  };
  const near = new C.DistanceDisplayCondition(0, CLUSTER_DISTANCE);
  // Batches of points share collections of up to POINTS_PER_FRAME points: a collection is a draw
  // command in every frame, and one a flight made each frame of a map of 500 flights cost 60 ms.
  // A frame's batches fill its collections; a collection is rebuilt when a batch leaves it.
  let filling: AnyCesium = null;
  const pointCollections = new Set<AnyCesium>();
  const flightPoints = new FlightPointLayer<{ collection: AnyCesium; points: AnyCesium[] }>({
    add: (batch, colour) => {
      if (!filling || filling.length + batch.length > POINTS_PER_FRAME || !scene.primitives.contains(filling)) {
        filling = scene.primitives.add(new C.PointPrimitiveCollection());
        pointCollections.add(filling);
      }
      const collection = filling;
      const color = colourOf(colour);
      // Seen from far a flight shows as its cluster marker instead (flightShapes).
      const points = batch.map(([lon, lat]) => collection.add({ position: C.Cartesian3.fromDegrees(lon, lat, 0), pixelSize: 5, color, distanceDisplayCondition: near }));
      render();
      return { collection, points };
    },
    remove: ({ collection, points }) => {
      if (!scene.primitives.contains(collection)) return;
      for (const p of points) collection.remove(p);
      if (collection.length === 0) {
        pointCollections.delete(collection);
        scene.primitives.remove(collection);
        if (collection === filling) filling = null;
      }
      render();
    },
  }, POINTS_PER_FRAME);
  // The frame loop: steps of work that is spread over frames, then the frame itself (drawn only when
  // something asked for it). Frames in which the page scrolls are left to the page.
  const steps = new Set<() => boolean>();
  const quiet = new ScrollQuiet(document);
  let loop = 0;
  const frame = () => {
    loop = 0;
    if (viewer.isDestroyed()) return;
    loop = requestAnimationFrame(frame);
    if (!quiet.frame()) return;
    try {
      for (const step of [...steps]) if (!step()) steps.delete(step);
      viewer.resize();
      viewer.render();
    } catch (e) {
      cancelAnimationFrame(loop);
      loop = 0;
      log('cesium地图渲染出错，报错信息' + String(e));
      viewer.cesiumWidget.showErrorPanel('An error occurred while rendering.  Rendering has stopped.', undefined, e);
    }
  };
  loop = requestAnimationFrame(frame);
  const pointStep = () => flightPoints.step();
  let current: AnyCesium[] = [];
  let areas: AnyCesium[] = [];

  return {
    viewer,
    async setBaseMap(language, pair) {
      const layers = await imageryLayers(C, language, pair);
      for (const l of current) viewer.imageryLayers.remove(l, true);
      viewer.imageryLayers.removeAll(true);
      layers.forEach((l, i) => viewer.imageryLayers.add(l, i));
      current = layers;
      render();
    },
    drawFlights(flights) {
      // The first batch at once, the rest in the frames that follow.
      if (flightPoints.set(flights) && flightPoints.step()) steps.add(pointStep);
    },
    drawAreas(rings) {
      for (const a of areas) viewer.entities.remove(a);
      areas = [];
      for (const ring of rings) {
        if (ring.length < 3) continue;
        const positions = C.Cartesian3.fromDegreesArray(ring.flat());
        areas.push(viewer.entities.add({
          polygon: { hierarchy: positions, material: colourOf(AREA_COLOUR).withAlpha(0.2) },
          polyline: { positions: [...positions, positions[0]], clampToGround: true, width: 2, material: colourOf(AREA_COLOUR) },
        }));
      }
      render();
    },
    onPointer(listener) {
      const handler = new C.ScreenSpaceEventHandler(scene.canvas);
      handler.setInputAction((movement: AnyCesium) => {
        const cartesian = viewer.camera.pickEllipsoid(movement.endPosition, scene.globe.ellipsoid);
        if (!cartesian) return listener(null);
        const carto = C.Cartographic.fromCartesian(cartesian);
        const provider = viewer.terrainProvider;
        const level = drawnLevelAt(scene.globe._surface?._levelZeroTiles ?? [], carto.longitude, carto.latitude);
        const height = knownHeight({
          ellipsoid: provider instanceof C.EllipsoidTerrainProvider,
          meshError: level === null ? null : provider.getLevelMaximumGeometricError(level),
          meshHeight: scene.globe.getHeight(carto),
        });
        listener({ lon: C.Math.toDegrees(carto.longitude), lat: C.Math.toDegrees(carto.latitude), height });
      }, C.ScreenSpaceEventType.MOUSE_MOVE);
    },
    drawnPoints() {
      let count = 0;
      for (const c of pointCollections) {
        if (scene.primitives.contains(c)) count += c.length;
        else pointCollections.delete(c);
      }
      return count;
    },
    eachFrame(step) {
      steps.add(step);
    },
    onClick(listener) {
      const handler = new C.ScreenSpaceEventHandler(scene.canvas);
      handler.setInputAction((click: AnyCesium) => listener({ x: click.position.x, y: click.position.y }, scene.pick(click.position)),
        C.ScreenSpaceEventType.LEFT_CLICK);
    },
    destroy() {
      if (loop !== 0) cancelAnimationFrame(loop);
      quiet.destroy();
      viewer.destroy();
    },
  };
}
