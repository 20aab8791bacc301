// Markers whose labels would overlap on screen are taken into clusters: each marker joins the first
// cluster whose seed lies within a label's box of it (less than `box.width` pixels across and
// `box.height` pixels up or down; seeds in the given order), else seeds one of its own. A grid of
// cells of the box's size keeps this near-linear for thousands of markers.

export interface ScreenPoint {
  x: number;
  y: number;
}

export interface LabelBox {
  width: number;
  height: number;
}

// Groups of indices into `points`, in the order of their seeds; singles are groups of one.
export function screenClusters(points: ScreenPoint[], box: LabelBox): number[][] {
  const groups: number[][] = [];
  const seeds = new Map<string, number[]>(); // cell → groups seeded in it
  const overlaps = (a: ScreenPoint, b: ScreenPoint) => Math.abs(a.x - b.x) < box.width && Math.abs(a.y - b.y) < box.height;
  points.forEach((p, i) => {
    const cx = Math.floor(p.x / box.width);
    const cy = Math.floor(p.y / box.height);
    let joined = -1;
    for (let dx = -1; dx <= 1; dx++) {
      for (let dy = -1; dy <= 1; dy++) {
        for (const g of seeds.get(`${cx + dx},${cy + dy}`) ?? []) {
          if ((joined < 0 || g < joined) && overlaps(points[groups[g][0]], p)) joined = g;
        }
      }
    }
    if (joined >= 0) {
      groups[joined].push(i);
      return;
    }
    groups.push([i]);
    const key = `${cx},${cy}`;
    seeds.set(key, [...(seeds.get(key) ?? []), groups.length - 1]);
  });
  return groups;
}

// What is drawn at a marker on screen, in pixels (y down): the marker (a dot of `marker` pixels)
// and its label centred above it (`labelGap` pixels from the point to the label's foot). A flight
// shows its marker with its name; a cluster, at its seed's place, a bigger marker with its count.
export interface Mark {
  marker: number;
  labelWidth: number;
  labelHeight: number;
  labelGap: number;
}

export const FLIGHT_MARK: Mark = { marker: 14, labelWidth: 110, labelHeight: 23, labelGap: 9 };
export const CLUSTER_MARK: Mark = { marker: 26, labelWidth: 30, labelHeight: 23, labelGap: 15 };

export interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export function drawnBox(mark: Mark, at: ScreenPoint): Box {
  const half = Math.max(mark.marker, mark.labelWidth) / 2;
  return { left: at.x - half, right: at.x + half, top: at.y - mark.labelGap - mark.labelHeight, bottom: at.y + mark.marker / 2 };
}

// The box within which markers share a cluster: seeds are at least this far apart, so nothing
// drawn at one (a flight's name, a cluster's marker and count) lies over what is drawn at another.
export function clusterBox(marks: Mark[]): LabelBox {
  let width = 0;
  let height = 0;
  for (const a of marks) {
    for (const b of marks) {
      const boxA = drawnBox(a, { x: 0, y: 0 });
      const boxB = drawnBox(b, { x: 0, y: 0 });
      width = Math.max(width, boxA.right - boxB.left);
      height = Math.max(height, boxA.bottom - boxB.top);
    }
  }
  return { width, height };
}

