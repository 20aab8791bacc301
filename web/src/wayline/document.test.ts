import { describe, expect, it } from 'vitest';
import { packArea } from './cartesian';
import { routeDocument, storedLine } from './document';
import { MissionType } from './routeFile';
import { ringRoute } from './rings';
import { destination, type LonLat } from './sphere';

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
});
