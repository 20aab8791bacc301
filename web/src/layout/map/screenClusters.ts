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
