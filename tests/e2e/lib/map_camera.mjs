// The main map's camera in a page: pointed at a place, and places on the ground in window pixels.

// Points the camera down at a place from a height (ending any flight under way) and waits until
// frames were drawn from there.
export const lookAt = (page, lon, lat, height) => page.evaluate((lon, lat, height) => new Promise((resolve) => {
  const viewer = window.norvaMap.viewer;
  viewer.camera.cancelFlight();
  viewer.camera.setView({ destination: Cesium.Cartesian3.fromDegrees(lon, lat, height) });
  let frames = 0;
  const stop = viewer.scene.postRender.addEventListener(() => {
    if (++frames === 3) { stop(); resolve(); } else viewer.scene.requestRender();
  });
  viewer.scene.requestRender();
}), lon, lat, height);

// Window coordinates of a place on the ground, in CSS pixels.
export const onScreen = (page, lon, lat) => page.evaluate((lon, lat) => {
  const viewer = window.norvaMap.viewer;
  const p = Cesium.SceneTransforms.wgs84ToWindowCoordinates(viewer.scene, Cesium.Cartesian3.fromDegrees(lon, lat, 0));
  const box = viewer.scene.canvas.getBoundingClientRect();
  return [box.left + p.x, box.top + p.y];
}, lon, lat);
