// The geoid undulation used for route file heights. The EGM96 model is loaded at export time; until
// it is part of the build, exports are refused rather than written with wrong heights.

import { RouteRefusal } from './limits';
import type { Undulation } from './routeFile';

export async function loadUndulation(): Promise<Undulation> {
  throw new RouteRefusal('The EGM96 geoid model is not available in this build: route files cannot be exported');
}
