// Refusals that keep generation finite.

export const MAX_ROUTE_WAYPOINTS = 100000;

// A message of the route modules, which the page tells in the interface language: the key of its
// text under "routeForm.refusal" and the values the text names.
export interface RouteText {
  key: string;
  values?: Record<string, string | number>;
}

// A route that cannot be made. The error's own message is the English text, for the log.
export class RouteRefusal extends Error {
  constructor(readonly text: RouteText, english: string) {
    super(english);
  }
}

const SPACING_NAMES = {
  lineInterval: 'line interval',
  photoInterval: 'photo interval',
  layerInterval: 'layer interval',
  ringRadius: 'ring radius',
  ringSpacing: 'ring spacing',
  samplingStep: 'sampling step',
} as const;
export type SpacingName = keyof typeof SPACING_NAMES;

export function checkSpacing(spacing: number, what: SpacingName): void {
  if (!Number.isFinite(spacing) || spacing <= 0) {
    const shown = Number.isFinite(spacing) ? spacing.toFixed(2) : String(spacing);
    throw new RouteRefusal({ key: 'spacing', values: { what, spacing: shown } },
      `The ${SPACING_NAMES[what]} is ${shown} m: check the overlap, ground resolution and focal length`);
  }
}

export function checkWaypointCount(count: number): void {
  if (!Number.isFinite(count) || count > MAX_ROUTE_WAYPOINTS) {
    throw new RouteRefusal({ key: 'tooManyWaypoints', values: { max: MAX_ROUTE_WAYPOINTS } },
      `The route would have more than ${MAX_ROUTE_WAYPOINTS} waypoints: enlarge the spacing or reduce the area`);
  }
}
