// The route planner in the real norva: drawing by clicks, refusals of drawn areas, imports, tile-set
// kinds, export of a long route and of a ring route, stored areas that are refused, deletion.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { clickWhenStable, until } from './lib/harness.mjs';
import { bearing, angleGap, kml, routePage } from './lib/route_page.mjs';

describe('route planning: areas, tile sets and exports', () => {
  const p = routePage();
  const { waylines, stored, answer, idle, messages, messageShown, clearMessages, shot, setParam, toList, newTask, enterWithMessage, generateAndSave, exportFromList, onScreen, lookAt, cornerCount, corners, cornerNear, clickAt } = p;

  test('drawing by clicks: corners, a drag, an inserted corner, then the area is confirmed', async () => {
    await newTask();
    const id = await p.main.evaluate(() => new URLSearchParams(location.hash.split('?')[1]).get('id'));
    await lookAt(110, 30, 1500);
    await p.main.click('[data-key="drawArea"]');
    await idle('drawing');
    const d = 0.0015;
    for (const corner of [[110 - d, 30 - d], [110 + d, 30 - d], [110 + d, 30 + d], [110 - d, 30 + d]]) await clickAt(corner);
    // drag the north-west corner further west
    const [x0, y0] = await onScreen(110 - d, 30 + d);
    const [x1, y1] = await onScreen(110 - 2 * d, 30 + d);
    await p.main.mouse.move(x0, y0);
    await p.main.mouse.down();
    for (let i = 1; i <= 10; i++) await p.main.mouse.move(x0 + ((x1 - x0) * i) / 10, y0 + ((y1 - y0) * i) / 10);
    await p.main.mouse.up();
    await until('the dragged corner', () => cornerNear(110 - 2 * d, 30 + d), 20000)
      .catch(async (e) => { throw new Error(`${e.message}: corners at ${JSON.stringify(await corners())}`); });
    // a double click on the south edge inserts a corner
    const [xs, ys] = await onScreen(110, 30 - d);
    await p.main.mouse.click(xs, ys, { clickCount: 2 });
    await until('the inserted corner', async () => (await cornerCount()) === 5)
      .catch(async (e) => { throw new Error(`${e.message}: ${await cornerCount()} corners`); });
    await clickAt([110, 30], 'right');
    await idle('edit');
    await p.main.click('[data-key="saveSettings"]');
    await messageShown('Saved');
    const record = stored(id);
    assert.equal(record.polygon.length, 15, 'five corners');
    assert.ok(record.flightLine.length > 4);
    await shot('drawn');
  });

  test('refusals: a self-intersecting area and an area of 10 km² or more', async () => {
    await newTask();
    await clearMessages();
    await lookAt(110, 30, 1500);
    await p.main.click('[data-key="drawArea"]');
    const d = 0.0015;
    for (const corner of [[110 - d, 30 - d], [110 + d, 30 + d], [110 + d, 30 - d], [110 - d, 30 + d]]) await clickAt(corner);
    await clickAt([110, 30 + d / 2], 'right');
    await messageShown('Region self intersecting, please redraw');
    await idle('drawing');
    await clearMessages();
    await p.main.click('[data-key="newArea"]');
    await lookAt(110, 30, 30000);
    await p.main.click('[data-key="drawArea"]');
    const D = 0.02; // about 3.9 km by 4.4 km
    for (const corner of [[110 - D, 30 - D], [110 + D, 30 - D], [110 + D, 30 + D], [110 - D, 30 + D]]) await clickAt(corner);
    await clickAt([110, 30], 'right');
    await messageShown('Measurement area cannot exceed 10km²');
    await idle('drawing');
    await shot('refused');
    await clearMessages(); // long messages lie over the editor's buttons
    await p.main.click('[data-key="newArea"]');
    await idle('ready');
  });

  test('imports: a KML and a KMZ give their areas; bad files give a message and change nothing', async () => {
    const measured = () => p.main.$eval('[data-figure="measureArea"]', (e) => e.textContent.trim());
    await clearMessages();
    answer(join(p.fx, 'area.kml'));
    await p.main.click('[data-key="importArea"]');
    await idle('edit');
    assert.equal(await measured(), '0.0400 km²');
    answer(join(p.fx, 'area.kmz'));
    await clearMessages();
    await p.main.click('[data-key="importArea"]');
    await until('the KMZ area', async () => (await measured()) === '0.0576 km²');
    await idle('edit');
    for (const [file, text] of [
      ['nopolygon.kml', 'Import file failed, there is no Polygon data in the file'],
      ['malformed.kml', 'no well-formed KML'],
      ['twocorners.kml', 'an area needs three'],
      ['nan.kml', 'no coordinate'],
      ['notzip.kmz', ''],
    ]) {
      await clearMessages();
      answer(join(p.fx, file));
      await p.main.click('[data-key="importArea"]');
      await until(`a message for ${file}`, async () => (await messages()).some((m) => m.includes(text)));
      await idle('edit');
      assert.equal(await measured(), '0.0576 km²', file);
    }
  });

  for (const [kind, name] of [[5, 'AccurateSurface'], [4, 'Vertical']]) {
    test(`${name} over a one-box tile set`, async () => {
      const { expected } = p;
      await toList();
      await p.main.click('[data-key="newTask"]');
      await p.main.waitForSelector('[data-key="newTaskKind"]');
      await p.main.select('[data-key="newTaskKind"]', String(kind));
      answer(expected.tileset, join(p.fx, 'area.kml'));
      await p.main.click('[data-key="newTaskOk"]');
      await idle('ready');
      await p.main.waitForSelector('[data-key="removeModel"]');
      if (kind === 5) {
        // few samples: each one is a pick of the rendered scene
        await setParam('margin', 0);
        await setParam('surfaceSampling', 50);
      }
      await p.main.click('[data-key="importArea"]');
      await idle('edit');
      await until('the generated line', () => p.main.$('[data-figure="length"]'));
      const id = await p.main.evaluate(() => new URLSearchParams(location.hash.split('?')[1]).get('id'));
      await p.main.click('[data-key="saveSettings"]');
      await messageShown('Saved');
      const record = stored(id);
      assert.equal(record.modelPath, expected.tileset);
      assert.equal(record.modelType, 3);
      const line = record.flightLine;
      assert.ok(line.length > 4);
      if (kind === 5) {
        // points over the box fly above its top
        assert.ok(line.some((p) => Math.abs(p[2] - (expected.boxTop + record.waylineConfig.height)) < 0.5), 'a point above the box');
      } else {
        const layers = record.ringStartPoints.map((p) => p[2]);
        assert.ok(layers.length > 1 && layers.every((h, i) => i === 0 || h < layers[i - 1]), `layers ${layers}`);
        assert.equal(layers[0], record.waylineConfig.verticalMaxHeight);
      }
      await shot(name);
    });
  }

  test('a route of 650 waypoints is exported as three files of 300, 301 and 51 waypoints', async () => {
    const { expected } = p;
    const out = await exportFromList(expected.big, 'export');
    assert.deepEqual(readdirSync(out).sort(), ['Long Route_1.kmz', 'Long Route_2.kmz', 'Long Route_3.kmz']);
    const counts = [];
    for (let i = 1; i <= 3; i++) {
      const text = kml(join(out, `Long Route_${i}.kmz`));
      const indices = [...text.matchAll(/<wpml:index>(\d+)<\/wpml:index>/g)].map((m) => Number(m[1]));
      counts.push(indices.length);
      assert.deepEqual(indices, indices.map((_, k) => k), 'renumbered from 0');
      assert.match(text, /<wpml:author>e2e &#34;author&#34; &#38; co<\/wpml:author>/);
      assert.match(text, /<wpml:droneEnumValue>89<\/wpml:droneEnumValue>/);
      assert.match(text, new RegExp(`<wpml:actionGroupEndIndex>${indices.length - 1}</wpml:actionGroupEndIndex>`));
      const lineCoords = text.match(/<LineString>[\s\S]*?<coordinates>(.*)<\/coordinates>/)[1].split(' ');
      assert.equal(lineCoords.length, indices.length);
      // heights above the geoid: 150 m above the ellipsoid less the undulation (tens of metres at most)
      const h = Number(text.match(/<wpml:height>([-\d.]+)<\/wpml:height>/)[1]);
      assert.ok(h > 150 - 60 && h < 150 + 60, `height ${h}`);
      execFileSync('xmllint', ['--noout', '-'], { input: text });
    }
    assert.deepEqual(counts, [300, 301, 51]);
  });

  test('a Surround task over 400 × 300 m: every waypoint heads for the centre of the ring it is flown in', async () => {
    const { expected } = p;
    const id = expected.ring400;
    await clearMessages();
    const record = await generateAndSave(id);
    await shot('surround-400x300');
    assert.equal(record.flightLine.length, 148);
    // The flown order: per line a start point, then the nine corners of each ring, rings in stored order.
    const key = (p) => `${p[0]},${p[1]}`;
    const starts = new Set(record.ringStartPoints.map(key));
    let ring = -1;
    let corner = 9;
    const centres = record.flightLine.map((p) => {
      if (corner === 9 && starts.has(key(p))) return null;
      if (corner === 9) [ring, corner] = [ring + 1, 0];
      corner += 1;
      return record.circleCenters[ring].center;
    });
    assert.equal(ring, record.circleCenters.length - 1);
    const shared = record.flightLine.filter((p) => record.circleCenters.filter((r) => r.circle.some((c) => key(c) === key(p))).length > 1);
    assert.ok(shared.length > 0, 'no corner is shared by two rings: the task does not show the case');

    const text = kml(join(await exportFromList(id, 'export-ring'), 'Ring 400 x 300.kmz'));
    const marks = [...text.matchAll(/<Placemark>[\s\S]*?<coordinates>([^<]+)<\/coordinates>[\s\S]*?<wpml:waypointHeadingAngle>([^<]+)<\/wpml:waypointHeadingAngle>[\s\S]*?<wpml:waypointPoiPoint>([^<]+)</g)];
    assert.equal(marks.length, 148);
    let checked = 0;
    marks.forEach(([, coordinates, heading, poi], i) => {
      const point = coordinates.split(',').map(Number);
      assert.deepEqual(point.slice(0, 2), record.flightLine[i].slice(0, 2), `waypoint ${i}`);
      const centre = centres[i];
      if (!centre) {
        assert.deepEqual([heading, poi], ['0', '0,0'], `start point ${i}`);
        return;
      }
      assert.equal(poi, `${centre[0]},${centre[1]}`, `waypoint ${i}`);
      const toCentre = bearing(point, centre);
      assert.ok(angleGap(Number(heading), toCentre) <= 0.051, `waypoint ${i}: heading ${heading}, centre at ${toCentre.toFixed(2)}`);
      checked += 1;
    });
    assert.equal(checked, record.circleCenters.length * 9);
  });

  test('a stored area over 10 km² shows the refusal when its task is opened and generates nothing', async () => {
    const { expected } = p;
    await enterWithMessage(expected.huge, 'Measurement area cannot exceed 10km²', 'edit');
    assert.equal(await p.main.$('[data-figure="length"]'), null);
    const measured = Number.parseFloat(await p.main.$eval('[data-figure="measureArea"]', (e) => e.textContent));
    assert.ok(measured > 10 && measured < 13, `${measured} km²`);
    // the route line is the editor's 2-px green polyline; the area's outline is 3 px
    const routeLines = await p.main.evaluate(() => window.norvaMap.viewer.entities.values
      .filter((e) => e.polyline && e.polyline.width?.getValue?.() === 2).length);
    assert.equal(routeLines, 0);
    await shot('huge-area-refused');
    assert.deepEqual(stored(expected.huge).flightLine, []);
    await toList();
  });

  test('a record with odd fields gives a message; the task can still be deleted', async () => {
    const { expected } = p;
    await enterWithMessage(expected.odd, 'not whole points', 'ready');
    await toList();
    await p.main.click(`[data-route-id="${expected.odd}"] [data-key="deleteTask"]`);
    await clickWhenStable(p.main, '.ant-modal-confirm-btns .ant-btn-primary');
    await until('the record removed', () => !existsSync(join(waylines(), `${expected.odd}.json`)));
    await until('the row removed', async () => !(await p.main.$(`[data-route-id="${expected.odd}"]`)));
  });
});
