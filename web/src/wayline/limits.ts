// Refusals that keep generation finite.

export const MAX_ROUTE_WAYPOINTS = 100000;

export class RouteRefusal extends Error {}

export function checkSpacing(spacing: number, what: string): void {
  if (!Number.isFinite(spacing) || spacing <= 0) {
    throw new RouteRefusal(`The ${what} is ${Number.isFinite(spacing) ? spacing.toFixed(2) : spacing} m: check the overlap, ground resolution and focal length`);
  }
}

export function checkWaypointCount(count: number): void {
  if (!Number.isFinite(count) || count > MAX_ROUTE_WAYPOINTS) {
    throw new RouteRefusal(`The route would have more than ${MAX_ROUTE_WAYPOINTS} waypoints: enlarge the spacing or reduce the area`);
  }
}
