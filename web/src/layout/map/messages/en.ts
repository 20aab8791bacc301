export default {
  mosaic: {
    title: 'Mosaic', plane: '2D', solid: '3D', globe: 'Globe', pointSize: 'Point size',
    noPlane: 'No 2D output', noSolid: 'No 3D output', close: 'Close',
  },
  measure: {
    title: 'Measure', point: 'Point', distance: 'Distance', area: 'Area', clear: 'Clear', exit: 'Exit',
    hint: 'Left click to add a point, right click to finish',
    lon: 'Longitude', lat: 'Latitude', height: 'Height',
  },
  popup: {
    name: 'Name', lon: 'Longitude', lat: 'Latitude', absAlt: 'Absolute altitude', rltAlt: 'Relative altitude',
    pitch: 'Pitch', roll: 'Roll', yaw: 'Yaw', rtk: 'RTK', time: 'Date and time', close: 'Close',
  },
};
