// Files the route editor reads: imported areas and 3-D tile sets, all through the stream scheme.

import { streamUrl } from '../../ipc/bridge';
import { commands } from '../../ipc/commands';
import { areaFromKml } from '../../wayline/kmlArea';
import type { RouteText } from '../../wayline/limits';
import type { LonLat } from '../../wayline/sphere';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

// The web view of the program refuses fetch on the stream scheme: XMLHttpRequest reads it.
export function readText(path: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('GET', streamUrl(path));
    request.responseType = 'text';
    request.onload = () => (request.status >= 200 && request.status < 300 ? resolve(request.responseText) : reject(new Error(`${path}: status ${request.status}`)));
    request.onerror = () => reject(new Error(`${path}: the file could not be read`));
    request.send();
  });
}

// The area of a ".kml" or ".kmz" file: corners, or the message saying why there are none.
export async function importArea(path: string): Promise<LonLat[] | RouteText> {
  const kmlPath = /\.kmz$/i.test(path) ? await commands.readKmzFile(path) : path;
  const text = await readText(kmlPath);
  const parsed = new DOMParser().parseFromString(text, 'application/xml');
  if (parsed.getElementsByTagName('parsererror').length > 0) return { key: 'kmlMalformed', values: { path } };
  return areaFromKml(text);
}

export async function loadTileset(C: AnyCesium, viewer: AnyCesium, path: string): Promise<AnyCesium> {
  const tileset = await C.Cesium3DTileset.fromUrl(streamUrl(path));
  viewer.scene.primitives.add(tileset);
  viewer.scene.requestRender(); // the globe draws frames on demand
  await viewer.zoomTo(tileset);
  return tileset;
}
