// Where a point of the globe's canvas lands: on the terrain under it, else on the ellipsoid; null when
// it misses the globe (the sky).

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

export function pickCartographic(C: AnyCesium, viewer: AnyCesium, position: AnyCesium): AnyCesium | null {
  const scene = viewer.scene;
  const ray = viewer.camera.getPickRay(position);
  const cartesian = (ray && scene.globe.pick(ray, scene)) || viewer.camera.pickEllipsoid(position, scene.globe.ellipsoid);
  return cartesian ? C.Cartographic.fromCartesian(cartesian) : null;
}
