// Each flight's outline in its colour and, seen from far, one marker with its label in place of its
// points (the flight's cluster); the selected flight's outline is drawn wide and its POS rows as
// larger points that open the photo pop-up when clicked.
import type { FlightRecord, PosRow } from '../../ipc/types';
import { flattenRows } from '../../flight/posRows';
import { DEFAULT_COLOUR } from './flightPoints';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

// Beyond this camera distance (m) a flight shows as its marker, nearer as its points.
export const CLUSTER_DISTANCE = 30000;

export interface RowPick {
  flightId: string;
  row: PosRow;
}

// The outline of a flight: its hull, else its bounding rectangle (camera flights).
export function outlineOf(flight: FlightRecord): [number, number][] {
  const ring = (flight.poly?.length ?? 0) >= 3 ? flight.poly : ((flight as { rectangle?: [number, number][] }).rectangle ?? []);
  return ring.filter((p) => Array.isArray(p) && Number.isFinite(p[0]) && Number.isFinite(p[1]));
}

export function centreOf(ring: [number, number][]): [number, number] | null {
  if (ring.length === 0) return null;
  return [ring.reduce((s, p) => s + p[0], 0) / ring.length, ring.reduce((s, p) => s + p[1], 0) / ring.length];
}

export class FlightShapes {
  private entities: AnyCesium[] = [];
  private selectedPoints: AnyCesium = null;
  private selectedKey = '';
  private drawnColours: string[] = [];
  private drawnIds: string[] = [];

  constructor(private readonly C: AnyCesium, private readonly viewer: AnyCesium) {}

  set(flights: FlightRecord[]): void {
    const { C, viewer } = this;
    for (const e of this.entities) viewer.entities.remove(e);
    this.entities = [];
    let selected: FlightRecord | null = null;
    this.drawnColours = [];
    this.drawnIds = [];
    for (const f of flights) {
      if (f.show === false) continue;
      this.drawnColours.push(f.color ?? DEFAULT_COLOUR);
      this.drawnIds.push(String(f.id));
      const colour = C.Color.fromCssColorString(f.color ?? DEFAULT_COLOUR);
      const ring = outlineOf(f);
      if (ring.length >= 3) {
        const positions = C.Cartesian3.fromDegreesArray([...ring, ring[0]].flat());
        this.entities.push(viewer.entities.add({
          polyline: { positions, clampToGround: true, width: f.isActive ? 5 : 2, material: f.isActive ? C.Color.WHITE : colour },
        }));
      }
      const centre = centreOf(ring.length > 0 ? ring : flattenRows(f.posRecord).filter((r) => r.lon && r.lat).map((r) => [Number(r.lon), Number(r.lat)]));
      if (centre) {
        const far = new C.DistanceDisplayCondition(CLUSTER_DISTANCE, Number.MAX_VALUE);
        this.entities.push(viewer.entities.add({
          position: C.Cartesian3.fromDegrees(centre[0], centre[1], 0),
          point: { pixelSize: 14, color: colour, outlineColor: C.Color.WHITE, outlineWidth: 2, distanceDisplayCondition: far, disableDepthTestDistance: Number.POSITIVE_INFINITY },
          label: {
            text: `${f.label} (${flattenRows(f.posRecord).length})`, font: '13px sans-serif', fillColor: C.Color.WHITE,
            showBackground: true, backgroundColor: C.Color.BLACK.withAlpha(0.6), pixelOffset: new C.Cartesian2(0, -20),
            distanceDisplayCondition: far, disableDepthTestDistance: Number.POSITIVE_INFINITY,
          },
        }));
      }
      if (f.isActive && !selected) selected = f;
    }
    this.drawSelected(selected);
    viewer.scene.requestRender();
  }

  // The selected flight's rows as pickable points (redrawn only when it or its rows change).
  private drawSelected(flight: FlightRecord | null): void {
    const { C, viewer } = this;
    const rows = flight ? flattenRows(flight.posRecord) : [];
    const key = flight ? `${flight.id}:${rows.length}:${flight.color}` : '';
    if (key === this.selectedKey) return;
    this.selectedKey = key;
    if (this.selectedPoints) viewer.scene.primitives.remove(this.selectedPoints);
    this.selectedPoints = null;
    if (!flight) return;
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

  // What is drawn, for the tests: outlines, cluster markers, the selected flight's row points.
  summary(): { outlines: number; clusters: number; selectedRows: number } {
    return {
      outlines: this.entities.filter((e) => e.polyline).length,
      clusters: this.entities.filter((e) => e.point).length,
      selectedRows: this.selectedPoints ? this.selectedPoints.length : 0,
    };
  }

  // The colours and ids of the flights drawn, in order.
  colours(): string[] {
    return [...this.drawnColours];
  }

  ids(): string[] {
    return [...this.drawnIds];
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
