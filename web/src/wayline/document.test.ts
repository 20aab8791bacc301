import { describe, expect, it } from 'vitest';
import { packArea } from './cartesian';
import { routeDocument, storedLine } from './document';
import { defaultConfig } from './defaults';
import { generatePlan, type PlanConfig } from './plan';
import { MissionType, routeFiles } from './routeFile';
import { ringRoute } from './rings';
import { bearing, destination, type LonLat } from './sphere';

const settings = { author: 'a', iconHref: 'i', createTime: 1 };
const camera = { model: 'NORVAT587PRO', sensorWidth: 35.9, sensorHeight: 24, pixelWidth: 8192, pixelHeight: 5460, focalLength: 40 };
const c: LonLat = [110, 30];
const square = [225, 135, 45, 315].map((b) => destination(c, 200 * Math.SQRT2, b));

describe('stored tasks as route documents', () => {
  it.each([
    [{ flightLine: [[1, 2, 3], [4, 5, 6]] }, [[1, 2, 3], [4, 5, 6]]],
    [{ flightLine: [[1, 2]] }, [[1, 2, 0]]],
    [{}, 'empty'],
    [{ flightLine: [] }, 'empty'],
    [{ flightLine: [[1, 2, 3], [4]] }, 'not longitude'],
    [{ flightLine: [[1, 'x', 3]] }, 'not longitude'],
    [{ flightLine: 'nope' }, 'empty'],
  ])('%j has the line %j', (record, line) => {
    const got = storedLine(record);
    if (typeof line === 'string') expect(got).toContain(line);
    else expect(got).toEqual(line);
  });

  it('takes the chosen aircraft, the parameters and the stored camera', () => {
    const doc = routeDocument({ missionType: 0, aircraft: 77, cameraModel: 'NORVAT587PRO', cameraInfo: camera, waylineConfig: { height: 120, speed: 8, focalLength: 35, cameraSpacing: 12 } }, [], settings);
    expect(doc).toMatchObject({ aircraft: 77, height: 120, speed: 8, cameraSpacing: 12, camera: { focalLength: 35, sensorWidth: 35.9, pixelWidth: 8192 } });
    const bare = routeDocument({ missionType: 0 }, [], settings, camera);
    expect(bare).toMatchObject({ aircraft: undefined, height: undefined, speed: 10, camera: { sensorWidth: 35.9, focalLength: 40 } });
  });

  it('finds each ring point its centre and marks the starts of a saved ring route', async () => {
    const route = await ringRoute(square, { radius: 60, circleSpacing: 60, angle: 0, height: 50, surface: false }, async (p) => p.map(() => 0));
    const record = { missionType: MissionType.Surround, circleCenters: route.circleCenters, ringStartPoints: route.ringStartPoints, waylineConfig: { radius: 60 } };
    const doc = routeDocument(JSON.parse(JSON.stringify(record)), route.flightLine, settings);
    const details = doc.details!;
    expect(details[0]).toEqual({ ringCentre: undefined, ringStart: true }); // the start point behind the line
    expect(details[1].ringStart).toBe(true);
    expect(details[1].ringCentre).toEqual(route.circleCenters[0].center.slice(0, 2));
    expect(details[2].ringStart).toBe(false);
    expect(doc.ringLength).toBeGreaterThan(8 * 45); // eight chords of a 60 m ring
    expect(doc.ringLength).toBeLessThan(2 * Math.PI * 60);
  });

  it('gives facade waypoints headings from the stored area', () => {
    const points = [destination(c, 250, 180), destination(destination(c, 250, 180), 10, 90)].map((p) => [p[0], p[1], 30] as [number, number, number]);
    const doc = routeDocument({ missionType: MissionType.Vertical, polygon: packArea(square), waylineConfig: { direction: 1 } }, points, settings);
    doc.details!.forEach((d) => expect(Math.abs(d.heading!)).toBeLessThan(0.01)); // south of the area, facing north
    const broken = routeDocument({ missionType: MissionType.Vertical, polygon: [1, 2], waylineConfig: {} }, points, settings);
    expect(broken.details).toEqual([{ heading: 0 }, { heading: 0 }]);
  });

  // A new Surround task over 400 × 300 m with the default parameters: ring spacing equal to the
  // radius, so ring k's far corner is also ring k+2's near corner.
  it('points every waypoint of a 400 × 300 m ring route at the centre of the ring it is flown in', async () => {
    const half = (m: number, b: number) => destination(c, m / 2, b);
    const [w, e, s, n] = [half(400, 270)[0], half(400, 90)[0], half(300, 180)[1], half(300, 0)[1]];
    const config = defaultConfig(MissionType.Surround);
    const sensor = { sensorWidth: 35.9, sensorHeight: 24, pixelWidth: 8192, pixelHeight: 5460, pixelSize: 4.39 };
    const plan = await generatePlan(MissionType.Surround, [[w, s], [e, s], [e, n], [w, n]], config as unknown as PlanConfig, sensor, async (p) => p.map(() => 0));
    expect(plan.flightLine.length).toBe(148);
    const key = (p: number[]) => `${p[0]},${p[1]}`;
    const ringsHolding = (p: number[]) => new Set(plan.circleCenters.filter((r) => r.circle.some((q) => key(q) === key(p))));
    expect(plan.flightLine.some((p) => ringsHolding(p).size > 1)).toBe(true); // the case that matters is there

    // The flown order: a start point per line, then each ring's nine corners, rings in stored order.
    const starts = new Set(plan.ringStartPoints.map(key));
    let ring = -1;
    let corner = 9;
    const expected = plan.flightLine.map((p) => {
      if (corner === 9 && starts.has(key(p))) return null;
      if (corner === 9) [ring, corner] = [ring + 1, 0];
      corner++;
      return plan.circleCenters[ring].center;
    });
    expect(ring).toBe(plan.circleCenters.length - 1);

    const record = JSON.parse(JSON.stringify({ missionType: MissionType.Surround, circleCenters: plan.circleCenters, ringStartPoints: plan.ringStartPoints, waylineConfig: config }));
    const [file] = routeFiles('ring', routeDocument(record, plan.flightLine, settings), 300, () => 0);
    const marks = [...file.kml.matchAll(/<coordinates>([^<]+)<\/coordinates>[\s\S]*?<wpml:waypointHeadingAngle>([^<]+)<[\s\S]*?<wpml:waypointPoiPoint>([^<]+)</g)];
    expect(marks.length).toBe(148);
    marks.forEach((m, i) => {
      const point = m[1].split(',').map(Number);
      const centre = expected[i];
      if (!centre) {
        expect([m[2], m[3]]).toEqual(['0', '0,0']);
        return;
      }
      expect(m[3]).toBe(`${centre[0]},${centre[1]}`);
      expect(Number(m[2])).toBeCloseTo(bearing(point as LonLat, [centre[0], centre[1]]), 1);
    });
  });
});
