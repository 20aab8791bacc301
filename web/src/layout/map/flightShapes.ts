// Each flight's outline in its colour and, seen from far, one marker with its label in place of its
// points (the flight's cluster); markers on the far side of the globe are hidden, and markers that
// would overlap on screen are drawn as one cluster marker with their count. The selected flight's
// outline is drawn wide and its POS rows as larger points that open the photo pop-up when clicked.
import type { FlightRecord, PosRow } from '../../ipc/types';
import { flattenRows } from '../../flight/posRows';
import { DEFAULT_COLOUR } from './flightPoints';
import { OutlineGroups, type Outline } from './outlineGroups';
import { CLUSTER_MARK, clusterBox, FLIGHT_MARK, screenClusters, type ScreenPoint } from './screenClusters';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

// Beyond this camera distance (m) a flight shows as its marker, nearer as its points.
export const CLUSTER_DISTANCE = 30000;

export interface RowPick {
  flightId: string;
  row: PosRow;
}

// The outline of a flight: its hull, else its bounding rectangle, as the page makes it (corners of
// [lon, lat]) or as the back end stores it (Earth-centred x, y, z of each corner in one flat list):
// a stored flight whose POS list cannot be read comes back with that alone.
export function outlineOf(flight: FlightRecord): [number, number][] {
  const rectangle: unknown = flight.rectangle;
  const ring = (flight.poly?.length ?? 0) >= 3 ? flight.poly : Array.isArray(rectangle) ? cornersOf(rectangle) : [];
  return ring.filter((p) => Array.isArray(p) && Number.isFinite(p[0]) && Number.isFinite(p[1]));
}

function cornersOf(rectangle: unknown[]): [number, number][] {
  if (rectangle.length === 0 || !rectangle.every((v) => typeof v === 'number')) return rectangle as [number, number][];
  const flat = rectangle as number[];
  const corners: [number, number][] = [];
  for (let i = 0; i + 2 < flat.length; i += 3) corners.push(lonLatOf(flat[i], flat[i + 1], flat[i + 2]));
  return corners;
}

// WGS-84 longitude and latitude (degrees) of an Earth-centred point near the ground.
const WGS84_A = 6378137;
const WGS84_E2 = (1 / 298.257223563) * (2 - 1 / 298.257223563);
function lonLatOf(x: number, y: number, z: number): [number, number] {
  const p = Math.hypot(x, y);
  let lat = Math.atan2(z, p * (1 - WGS84_E2));
  for (let i = 0; i < 4; i++) {
    const n = WGS84_A / Math.sqrt(1 - WGS84_E2 * Math.sin(lat) ** 2);
    lat = Math.atan2(z + WGS84_E2 * n * Math.sin(lat), p);
  }
  return [(Math.atan2(y, x) * 180) / Math.PI, (lat * 180) / Math.PI];
}

export function centreOf(ring: [number, number][]): [number, number] | null {
  if (ring.length === 0) return null;
  return [ring.reduce((s, p) => s + p[0], 0) / ring.length, ring.reduce((s, p) => s + p[1], 0) / ring.length];
}

// Flights whose shapes are made in one frame; the rest follow in the next frames.
const FLIGHTS_PER_FRAME = 20;
// Flights whose markers share one collection (a collection rebuilds all its buffers when one is
// added).
const FLIGHTS_PER_COLLECTION = 100;
// Markers whose marks would overlap on screen share a cluster marker, drawn where the first of them
// is: no flight's name lies under a cluster's marker or count.
const LABEL_BOX = clusterBox([FLIGHT_MARK, CLUSTER_MARK]);
const CLUSTER_COLOUR = '#1677ff';
// Frames drawn after the cluster counts change, until their letters are in the label atlas.
const LETTER_FRAMES = 30;
const OUTLINE_WIDTH = 2;
const SELECTED_OUTLINE_WIDTH = 5;

// What a flight's shapes were made from: when none of it changes, they stay as they are.
interface ShapeSource {
  posRecord: unknown;
  ring: unknown;
  colour: string;
  label: string;
}

interface DrawnShapes {
  id: string;
  source: ShapeSource;
  marker: AnyCesium;
  markerLabel: AnyCesium;
  slice: Slice;
}

// The markers of a group of flights: adding to one group leaves the other groups' buffers as
// they are.
interface Slice {
  markers: AnyCesium;
  filled: number;
}

function sourceOf(f: FlightRecord): ShapeSource {
  return {
    posRecord: f.posRecord,
    ring: f.poly ?? (f as { rectangle?: unknown }).rectangle,
    colour: f.color ?? DEFAULT_COLOUR,
    label: String(f.label),
  };
}

const sameSource = (a: ShapeSource, b: ShapeSource) =>
  a.posRecord === b.posRecord && a.ring === b.ring && a.colour === b.colour && a.label === b.label;

// Each flight's shapes are made once, when it arrives or its rows, outline, colour or label change,
// and a slice of flights at a time per frame; the markers of a group of flights share one
// collection, the outlines of a smaller group one primitive (outlineGroups), all labels one collection (a label collection draws each
// letter once, and letters are dear: each one is read back from its canvas). The selected flight's
// outline is drawn wide over its own.
export class FlightShapes {
  private drawn = new Map<string, DrawnShapes>();
  private waiting = new Map<string, FlightRecord>();
  private building = false;
  private filling: Slice | null = null;
  private readonly outlines: AnyCesium;
  private readonly labels: AnyCesium;
  private readonly far: AnyCesium;
  private selectedPoints: AnyCesium = null;
  private selectedOutline: AnyCesium = null;
  private selectedKey = '';
  private selectedId: string | null = null;
  private readonly outlineGroups: OutlineGroups;
  private readonly clusterMarkers: AnyCesium;
  private readonly clusterLabels: AnyCesium;
  private clusterKey = '';
  private clusterCount = 0;
  private markersMoved = true;
  private lastView: { position: AnyCesium; direction: AnyCesium; width: number; height: number } | null = null;

  // `eachFrame` runs a step in each frame the map draws until it answers false.
  constructor(private readonly C: AnyCesium, private readonly viewer: AnyCesium, private readonly eachFrame: (step: () => boolean) => void) {
    this.outlines = viewer.scene.groundPrimitives.add(new C.PrimitiveCollection());
    this.outlineGroups = new OutlineGroups(this.outlines, (outlines) => this.outlinePrimitive(outlines, OUTLINE_WIDTH), eachFrame,
      () => viewer.scene.requestRender());
    this.labels = viewer.scene.primitives.add(new C.LabelCollection());
    this.far = new C.DistanceDisplayCondition(CLUSTER_DISTANCE, Number.MAX_VALUE);
    this.clusterMarkers = viewer.scene.primitives.add(new C.PointPrimitiveCollection());
    this.clusterLabels = viewer.scene.primitives.add(new C.LabelCollection());
    viewer.scene.preRender.addEventListener(() => this.layOutMarkers());
  }

  // The flights on the map from now on (hidden ones, `show` false, leave it).
  set(flights: FlightRecord[]): void {
    const wanted = new Map<string, FlightRecord>();
    let selected: FlightRecord | null = null;
    for (const f of flights) {
      if (f.show === false) continue;
      const id = String(f.id);
      if (!wanted.has(id)) wanted.set(id, f);
      if (f.isActive && !selected) selected = f;
    }
    for (const [id, d] of this.drawn) {
      const f = wanted.get(id);
      if (f && sameSource(d.source, sourceOf(f))) continue;
      this.erase(id, d);
      this.drawn.delete(id);
    }
    this.waiting.clear();
    for (const [id, f] of wanted) if (!this.drawn.has(id)) this.waiting.set(id, f);
    this.drawSelected(selected);
    this.markersMoved = true;
    if (this.waiting.size > 0) this.buildSoon();
    else this.outlineGroups.flush();
    this.viewer.scene.requestRender();
  }

  private buildSoon(): void {
    if (this.building) return;
    this.building = true;
    this.eachFrame(() => {
      if (this.viewer.isDestroyed()) return false;
      let left = FLIGHTS_PER_FRAME;
      for (const [id, f] of this.waiting) {
        if (left-- === 0) break;
        this.waiting.delete(id);
        this.drawn.set(id, this.build(id, f, this.sliceToFill()));
      }
      this.building = this.waiting.size > 0;
      this.markersMoved = true;
      // The outlines of the groups filled so far.
      this.outlineGroups.flush(!this.building);
      this.viewer.scene.requestRender();
      return this.building;
    });
  }

  private build(id: string, f: FlightRecord, slice: Slice): DrawnShapes {
    const { C } = this;
    const source = sourceOf(f);
    const colour = C.Color.fromCssColorString(source.colour);
    const ring = outlineOf(f);
    if (ring.length >= 3) this.outlineGroups.put(id, { ring, colour: source.colour });
    const rows = flattenRows(f.posRecord);
    const centre = centreOf(ring.length > 0 ? ring : rows.filter((r) => r.lon && r.lat).map((r) => [Number(r.lon), Number(r.lat)]));
    let marker: AnyCesium = null;
    let markerLabel: AnyCesium = null;
    if (centre) {
      const position = C.Cartesian3.fromDegrees(centre[0], centre[1], 0);
      marker = slice.markers.add({
        position, pixelSize: FLIGHT_MARK.marker, color: colour, outlineColor: C.Color.WHITE, outlineWidth: 2,
        distanceDisplayCondition: this.far, disableDepthTestDistance: Number.POSITIVE_INFINITY,
      });
      markerLabel = this.labels.add({
        position, text: `${source.label} (${rows.length})`, font: '13px sans-serif', fillColor: C.Color.WHITE,
        showBackground: true, backgroundColor: C.Color.BLACK.withAlpha(0.6), pixelOffset: new C.Cartesian2(0, -FLIGHT_MARK.labelGap),
        horizontalOrigin: C.HorizontalOrigin.CENTER, verticalOrigin: C.VerticalOrigin.BOTTOM,
        distanceDisplayCondition: this.far, disableDepthTestDistance: Number.POSITIVE_INFINITY,
      });
    }
    return { id, source, marker, markerLabel, slice };
  }

  private outlinePrimitive(rings: Outline[], width: number): AnyCesium {
    const { C } = this;
    return new C.GroundPolylinePrimitive({
      geometryInstances: rings.map(({ ring, colour }) => new C.GeometryInstance({
        geometry: new C.GroundPolylineGeometry({ positions: C.Cartesian3.fromDegreesArray([...ring, ring[0]].flat()), width }),
        attributes: { color: C.ColorGeometryInstanceAttribute.fromColor(C.Color.fromCssColorString(colour)) },
      })),
      appearance: new C.PolylineColorAppearance(),
      asynchronous: true,
    });
  }

  private sliceToFill(): Slice {
    const { C, viewer } = this;
    if (!this.filling || this.filling.filled >= FLIGHTS_PER_COLLECTION || !viewer.scene.primitives.contains(this.filling.markers)) {
      this.filling = { markers: viewer.scene.primitives.add(new C.PointPrimitiveCollection()), filled: 0 };
    }
    this.filling.filled++;
    return this.filling;
  }

  private erase(id: string, d: DrawnShapes): void {
    this.outlineGroups.remove(id);
    if (d.marker) d.slice.markers.remove(d.marker);
    if (d.markerLabel) this.labels.remove(d.markerLabel);
    this.dropIfEmpty(d.slice);
  }

  private dropIfEmpty(slice: Slice): void {
    const primitives = this.viewer.scene.primitives;
    if (slice.markers.length === 0 && primitives.contains(slice.markers)) primitives.remove(slice.markers);
  }

  // Before each frame, when the view or the markers changed: markers behind the globe or within
  // their flight's points' distance are hidden; those left that would overlap on screen give way to
  // one cluster marker with their count.
  private layOutMarkers(): void {
    const { C, viewer } = this;
    const scene = viewer.scene;
    const camera = scene.camera;
    const last = this.lastView;
    const moved = !last || !C.Cartesian3.equalsEpsilon(camera.positionWC, last.position, 0, 1e-3)
      || !C.Cartesian3.equalsEpsilon(camera.directionWC, last.direction, 1e-12, 0)
      || scene.canvas.clientWidth !== last.width || scene.canvas.clientHeight !== last.height;
    if (!moved && !this.markersMoved) return;
    this.markersMoved = false;
    this.lastView = {
      position: C.Cartesian3.clone(camera.positionWC), direction: C.Cartesian3.clone(camera.directionWC),
      width: scene.canvas.clientWidth, height: scene.canvas.clientHeight,
    };
    const eye = camera.positionWC;
    const occluder = new C.EllipsoidalOccluder(scene.globe.ellipsoid, eye);
    const candidates: DrawnShapes[] = [];
    const points: ScreenPoint[] = [];
    for (const d of this.drawn.values()) {
      if (!d.marker) continue;
      const position = d.marker.position;
      const far = C.Cartesian3.distance(eye, position) >= CLUSTER_DISTANCE;
      const xy = far && occluder.isPointVisible(position) ? C.SceneTransforms.wgs84ToWindowCoordinates(scene, position) : undefined;
      if (!xy) {
        showMarker(d, false);
        continue;
      }
      candidates.push(d);
      points.push({ x: xy.x, y: xy.y });
    }
    const clusters: DrawnShapes[][] = [];
    for (const group of screenClusters(points, LABEL_BOX)) {
      for (const i of group) showMarker(candidates[i], group.length === 1);
      if (group.length > 1) clusters.push(group.map((i) => candidates[i]));
    }
    this.drawClusters(clusters);
  }

  private drawClusters(clusters: DrawnShapes[][]): void {
    const { C } = this;
    const key = clusters.map((c) => c.map((d) => d.id).join('+')).join('|');
    if (key === this.clusterKey) return;
    this.clusterKey = key;
    this.clusterCount = clusters.length;
    this.clusterMarkers.removeAll();
    this.clusterLabels.removeAll();
    for (const members of clusters) {
      // At its seed: every other seed, and so every single flight's mark, is a cluster box away.
      const position = members[0].marker.position;
      this.clusterMarkers.add({
        position, pixelSize: CLUSTER_MARK.marker, color: C.Color.fromCssColorString(CLUSTER_COLOUR), outlineColor: C.Color.WHITE, outlineWidth: 2,
        disableDepthTestDistance: Number.POSITIVE_INFINITY,
      });
      // The count above the marker, as a flight's label stands above its own.
      this.clusterLabels.add({
        position, text: String(members.length), font: 'bold 13px sans-serif', fillColor: C.Color.WHITE,
        showBackground: true, backgroundColor: C.Color.BLACK.withAlpha(0.6), pixelOffset: new C.Cartesian2(0, -CLUSTER_MARK.labelGap),
        horizontalOrigin: C.HorizontalOrigin.CENTER, verticalOrigin: C.VerticalOrigin.BOTTOM, disableDepthTestDistance: Number.POSITIVE_INFINITY,
      });
    }
    // A new count's letters reach the label atlas a few frames later: the map draws until then.
    let frames = LETTER_FRAMES;
    this.eachFrame(() => {
      if (this.viewer.isDestroyed()) return false;
      this.viewer.scene.requestRender();
      return --frames > 0;
    });
  }

  // The selected flight's rows as pickable points (redrawn only when it or its rows change).
  private drawSelected(flight: FlightRecord | null): void {
    const { C, viewer } = this;
    const rows = flight ? flattenRows(flight.posRecord) : [];
    const ring = flight ? outlineOf(flight) : [];
    const key = flight ? `${flight.id}:${rows.length}:${flight.color}:${ring.join(';')}` : '';
    if (key === this.selectedKey) return;
    this.selectedKey = key;
    if (this.selectedPoints) viewer.scene.primitives.remove(this.selectedPoints);
    this.selectedPoints = null;
    if (this.selectedOutline) this.outlines.remove(this.selectedOutline);
    this.selectedOutline = null;
    this.selectedId = flight ? String(flight.id) : null;
    if (!flight) return;
    if (ring.length >= 3) this.selectedOutline = this.outlines.add(this.outlinePrimitive([{ ring, colour: 'white' }], SELECTED_OUTLINE_WIDTH));
    const collection = new C.PointPrimitiveCollection();
    const colour = C.Color.fromCssColorString(flight.color ?? DEFAULT_COLOUR);
    const near = new C.DistanceDisplayCondition(0, CLUSTER_DISTANCE);
    for (const row of rows) {
      if (!row.lon || !row.lat) continue;
      const pick: RowPick = { flightId: String(flight.id), row };
      collection.add({
        position: C.Cartesian3.fromDegrees(Number(row.lon), Number(row.lat), 0), pixelSize: 9, color: colour,
        outlineColor: C.Color.WHITE, outlineWidth: 1, id: pick, distanceDisplayCondition: near,
      });
    }
    this.selectedPoints = viewer.scene.primitives.add(collection);
  }

  // What is drawn, for the tests: outlines, cluster markers, the selected flight (its wide outline
  // and its row points).
  summary(): {
    outlines: number; clusters: number; selectedRows: number; selected: string | null; selectedOutline: boolean; clusterMarkers: number;
  } {
    const shapes = [...this.drawn.values()];
    return {
      outlines: this.outlineGroups.size,
      clusters: shapes.filter((d) => d.marker).length,
      selectedRows: this.selectedPoints ? this.selectedPoints.length : 0,
      selected: this.selectedId,
      selectedOutline: this.selectedOutline !== null,
      clusterMarkers: this.clusterCount,
    };
  }

  // The colours and ids of the flights drawn.
  colours(): string[] {
    return [...this.drawn.values()].map((d) => d.source.colour);
  }

  ids(): string[] {
    return [...this.drawn.keys()];
  }

  // The camera over the flight's outline (or rows), from above.
  flyTo(flight: FlightRecord): void {
    const { C, viewer } = this;
    let ring = outlineOf(flight);
    if (ring.length === 0) ring = flattenRows(flight.posRecord).filter((r) => r.lon && r.lat).map((r) => [Number(r.lon), Number(r.lat)]);
    if (ring.length === 0) return;
    const lons = ring.map((p) => p[0]);
    const lats = ring.map((p) => p[1]);
    const pad = Math.max(Math.max(...lons) - Math.min(...lons), Math.max(...lats) - Math.min(...lats), 0.002) * 0.5;
    viewer.camera.flyTo({
      destination: C.Rectangle.fromDegrees(Math.min(...lons) - pad, Math.min(...lats) - pad, Math.max(...lons) + pad, Math.max(...lats) + pad),
      duration: 0.8,
    });
  }
}

// A flight's marker and its label, shown or hidden together (written only when they change).
function showMarker(d: DrawnShapes, show: boolean): void {
  if (d.marker.show !== show) d.marker.show = show;
  if (d.markerLabel && d.markerLabel.show !== show) d.markerLabel.show = show;
}
