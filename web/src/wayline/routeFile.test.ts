import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { MissionType, routeFiles, routeKml, splitRoute, type RouteDocument } from './routeFile';
import { compileObject, elementName, escapeText, writeXml } from './xml';

const camera = { cameraModel: 'NORVAT587PRO', focalLength: 40, sensorWidth: 35.9, sensorHeight: 24, pixelWidth: 8192, pixelHeight: 5460 };
const points = (n: number) => Array.from({ length: n }, (_, i) => [116 + i * 1e-4, 40, 150] as [number, number, number]);
const doc = (missionType: MissionType, n = 3): RouteDocument => ({
  author: 'norva "route" & co', iconHref: 'https://example.invalid/p.png?a=1&b=2', createTime: 1700000000000,
  aircraft: 89, missionType, camera, height: 159.6, verticalMinHeight: 12, speed: 10, correctHight: 2, pitch: -45,
  cameraSpacing: 19.152, surroundSampling: 42, ringLength: 900, points: points(n),
  details: points(n).map((_, i) => ({ ringCentre: [116.001, 40.001], ringStart: i === 0, heading: 90 + i })),
});
const flatGeoid = () => 10;

function xmllint(text: string): void {
  const dir = mkdtempSync(join(tmpdir(), 'route-'));
  const file = join(dir, 'template.kml');
  writeFileSync(file, text);
  execFileSync('xmllint', ['--noout', file]);
}

// Names of every element in document order.
const elements = (kml: string) => [...kml.matchAll(/<([A-Za-z:]+)[\s/>]/g)].map((m) => m[1]);

describe('route document', () => {
  it.each([MissionType.Mapping, MissionType.Surface, MissionType.Surround, MissionType.Vertical])('kind %s is well-formed XML', (kind) => {
    const kml = routeKml(doc(kind), flatGeoid);
    xmllint(kml);
    expect(kml.startsWith('<?xml version="1.0" encoding="utf-8"?>\n<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:wpml="http://www.dji.com/wpmz/1.0.4">')).toBe(true);
    for (const name of elements(kml)) {
      const plain = ['kml', 'Document', 'Folder', 'Placemark', 'Style', 'Point', 'IconStyle', 'LineStyle', 'Icon', 'LineString',
        'coordinates', 'altitudeMode', 'visibility', 'name', 'styleUrl', 'width', 'color', 'href', 'tessellate'];
      if (!plain.includes(name)) expect(name).toMatch(/^wpml:/);
    }
  });

  it('writes the entities, the chosen aircraft and the geoid height', () => {
    const kml = routeKml(doc(MissionType.Mapping), flatGeoid);
    expect(kml).toContain('<wpml:author>norva &#34;route&#34; &#38; co</wpml:author>');
    expect(kml).toContain('<href>https://example.invalid/p.png?a=1&#38;b=2</href>');
    expect(kml).toContain('<wpml:droneEnumValue>89</wpml:droneEnumValue>');
    expect(kml).toContain('<wpml:open>1</wpml:open>');
    expect(kml).toContain('<wpml:description>Waypoint</wpml:description>');
    expect(kml).toContain('<wpml:ellipsoidHeight>152</wpml:ellipsoidHeight>');
    expect(kml).toContain('<wpml:height>142</wpml:height>');
    expect(kml).toContain('<wpml:sensorH>35.9</wpml:sensorH>');
    expect(kml).toContain('<wpml:imageH>8192</wpml:imageH>');
    expect(routeKml({ ...doc(MissionType.Mapping), aircraft: undefined }, flatGeoid)).toContain('<wpml:droneEnumValue>60</wpml:droneEnumValue>');
  });

  it.each([
    [MissionType.Mapping, 'multipleDistance', '19.2'],
    [MissionType.Surround, 'multipleTiming', '2.14'], // 900 m / 42 / 10 m/s, two decimals
  ])('kind %s triggers photos by %s', (kind, trigger, param) => {
    const kml = routeKml(doc(kind), flatGeoid);
    expect(kml).toContain(`<wpml:actionTriggerType>${trigger}</wpml:actionTriggerType>`);
    expect(kml).toContain(`<wpml:actionTriggerParam>${param}</wpml:actionTriggerParam>`);
    expect(kml.match(/<wpml:actionGroup>/g)?.length).toBe(1);
  });

  it('a facade route has an action group on every waypoint', () => {
    const kml = routeKml(doc(MissionType.Vertical, 4), flatGeoid);
    expect(kml.match(/<wpml:actionTriggerType>reachPoint</g)?.length).toBe(4);
    expect(kml).toContain('<wpml:ellipsoidHeight>150</wpml:ellipsoidHeight>'); // no correction
    expect(kml).toContain('<wpml:globalHeight>12</wpml:globalHeight>');
  });

  it.each([
    ['a < b > c', 'a &lt; b &gt; c'],
    ['"&"', '&#34;&#38;&#34;'],
  ])('escapes %s', (text, escaped) => expect(escapeText(text)).toBe(escaped));

  it('a compiled shape writes what the general writer writes', () => {
    const sample = { name: 1, note: '', Point: { coordinates: 'a<b', empty: {} }, ok: true };
    const other = { name: 2.5, note: 'x & "y"', Point: { coordinates: '', empty: {} }, ok: false };
    const write = compileObject('Placemark', sample, 1);
    for (const obj of [sample, other]) {
      const whole = writeXml('Folder', { Placemark: [obj] }).split('\n').slice(2, -2).join('\n') + '\n';
      const parts: string[] = [];
      write(obj, parts);
      expect(parts.join('')).toBe(whole);
    }
  });

  it.each([
    ['Folder', true, 'Folder'],
    ['missionConfig', true, 'wpml:missionConfig'],
    ['coordinates', false, 'coordinates'],
    ['open', false, 'wpml:open'],
    ['description', false, 'wpml:description'],
  ] as const)('names member %s', (key, isObject, name) => expect(elementName(key, isObject)).toBe(name));
});

describe('splitting into files', () => {
  it.each([
    [299, 300, [[0, 299]]],
    [300, 300, [[0, 300]]],
    [301, 300, [[0, 300], [299, 301]]],
    [600, 300, [[0, 300], [299, 600]]], // the lone repeated waypoint is no route
    [650, 300, [[0, 300], [299, 600], [599, 650]]],
    [650, 0, [[0, 650]]],
  ])('%s waypoints at %s a file', (count, splitPoint, ranges) => {
    const pieces = splitRoute('task', count, splitPoint);
    expect(pieces.map((p) => [p.start, p.end])).toEqual(ranges);
    expect(pieces.map((p) => p.name)).toEqual(ranges.length === 1 ? ['task'] : ranges.map((_, i) => `task_${i + 1}`));
  });

  it('renumbers every piece and gives each its own line and action-group end', () => {
    const files = routeFiles('task', doc(MissionType.Mapping, 650), 300, flatGeoid);
    expect(files.map((f) => f.name)).toEqual(['task_1', 'task_2', 'task_3']);
    const third = files[2].kml;
    expect(third).toContain('<wpml:index>0</wpml:index>');
    expect(third).toContain('<wpml:index>50</wpml:index>');
    expect(third).not.toContain('<wpml:index>51</wpml:index>');
    expect(third).toContain('<wpml:actionGroupEndIndex>50</wpml:actionGroupEndIndex>');
    const line = third.match(/<LineString>[\s\S]*<coordinates>(.*)<\/coordinates>/)![1].split(' ');
    expect(line.length).toBe(51);
    expect(line[0]).toBe(points(650)[599].join(','));
    files.forEach((f) => xmllint(f.kml));
  });
});

// One document per mission kind, compared with the files under fixtures/golden (each read and checked
// by hand when written; NORVA_UPDATE_GOLDEN=1 rewrites them after a deliberate change).
describe('golden documents', () => {
  const golden = (kind: MissionType) => join(__dirname, 'fixtures', 'golden', `${MissionType[kind]}.kml`);
  const kinds = [MissionType.Mapping, MissionType.Posing, MissionType.Surface, MissionType.Surround, MissionType.Vertical, MissionType.AccurateSurface];
  it.each(kinds)('kind %s', (kind) => {
    const kml = routeKml({ ...doc(kind, 2), createTime: 1712345678901 }, (lon, lat) => lon / 10 + lat / 100);
    if (process.env.NORVA_UPDATE_GOLDEN === '1') writeFileSync(golden(kind), kml);
    xmllint(kml);
    expect(kml).toBe(readFileSync(golden(kind), 'utf8'));
  });
});
