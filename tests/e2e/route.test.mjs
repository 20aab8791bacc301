// The route planner in the real norva: the task list, its layout in both languages and themes, a new
// task, generation of the seeded kinds over the terrain, the form's refusals, export of the route
// the editor shows and of the stored task from the list, the editor's labels.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { until } from './lib/harness.mjs';
import { ground, kml, routePage } from './lib/route_page.mjs';
import { sidePanelControls } from './lib/side_panel.mjs';

describe('route planning: list, generation and the form', () => {
  const p = routePage();
  const { setting, waylines, stored, answer, editor, idle, messages, messageShown, clearMessages, shot, setParam, toList, newTask, enter, generateAndSave, exportFromEditor, editorLine } = p;

  test('the list shows the seeded tasks and keeps the author text of the build settings', async () => {
    await toList();
    const { expected } = p;
    for (const id of [...Object.values(expected.seeded), expected.big, expected.odd]) {
      await p.main.waitForSelector(`[data-route-id="${id}"] [data-key="enterRouteTask"]`);
      await p.main.waitForSelector(`[data-route-id="${id}"] [data-key="exportRoute"]`);
      await p.main.waitForSelector(`[data-route-id="${id}"] [data-key="deleteTask"]`);
    }
    assert.equal(await p.main.evaluate(() => window.norva.routeAuthor), 'e2e "author" & co');
    assert.match(await p.main.evaluate(() => window.norva.routeIcon), /^https?:\/\//);
    await shot('list');
  });

  test('the list fits the side panel and its buttons are readable, in English and Chinese, dark and light', async () => {
    const { expected } = p;
    const newTaskText = { EN: 'New Task', CN: '新建任务' };
    await toList();
    await p.main.waitForSelector(`[data-route-id="${expected.odd}"]`);
    for (const [language, theme] of [['EN', 'Dark'], ['CN', 'Light'], ['EN', 'Light'], ['CN', 'Dark']]) {
      await setting(language);
      await setting(theme);
      await until(`the ${theme} theme`, () => p.main.evaluate((t) => document.documentElement.dataset.theme === t, theme));
      await until(`${language} texts`, async () => (await p.main.$eval('[data-key="newTask"]', (b) => b.textContent.trim())) === newTaskText[language]);
      // Every control of the pane inside the 360-px side panel, the page laid out at 1280 × 720 and
      // at 1920 × 1080 (the window itself is at least 1200 × 800).
      for (const [width, height] of [[1280, 720], [1920, 1080]]) {
        await p.main.setViewport({ width, height });
        await until(`a ${width} × ${height} page`, () => p.main.evaluate((w, h) => window.innerWidth === w && window.innerHeight === h, width, height));
        const layout = await sidePanelControls(p.main, '[data-pane="route"]');
        const name = await p.main.$eval(`[data-route-id="${expected.odd}"] .name`, (e) => ({ title: e.title, cut: e.scrollWidth > e.clientWidth, right: e.getBoundingClientRect().right }));
        const where = `${language}, ${theme}, ${width} × ${height}`;
        assert.ok(layout.count >= 3 * 7 + 1, `${layout.count} controls`);
        assert.deepEqual(layout.outside, [], `controls outside the panel (${where})`);
        assert.equal(layout.scrolls, false, `the panel scrolls sideways (${where})`);
        assert.deepEqual(layout.faint, [], `controls whose text is hard to read (${where})`);
        assert.match(name.title, /^Odd Record of the riverside block north facade 北区/);
        assert.ok(name.cut && name.right <= layout.right + 0.5, `the long name is cut inside the row (${where})`);
        await shot(`list-${language}-${theme}-${width}x${height}`);
      }
      await p.main.setViewport(null);
    }
    await setting('EN');
    await setting('Dark');
    await until('English texts', async () => (await p.main.$eval('[data-key="newTask"]', (b) => b.textContent.trim())) === 'New Task');
  });

  test('New Task writes its record and opens the editor', async () => {
    await toList();
    const before = new Set(readdirSync(waylines()));
    await p.main.click('[data-key="newTask"]');
    await p.main.waitForSelector('[data-key="newTaskOk"]');
    await p.main.click('[data-key="newTaskOk"]');
    await until('the editor of the new task', () => p.main.evaluate(() => location.hash.startsWith('#/wayline?type=add')));
    await idle('ready');
    const added = readdirSync(waylines()).filter((f) => !before.has(f));
    assert.equal(added.length, 1);
    const record = JSON.parse(readFileSync(join(waylines(), added[0]), 'utf8'));
    assert.equal(`${record.createTime}.json`, added[0]);
    assert.equal(record.id, record.createTime);
    assert.equal(record.name, 'New Route Task');
    assert.equal(record.missionType, 0);
    assert.equal(record.path, join(p.fx, 'data', 'userData', 'waylines'));
  });

  for (const [kind, height] of [['mapping', 100], ['surface', 100], ['surround', 60]]) {
    test(`the seeded ${kind} task is generated over the terrain and saved`, async () => {
      const { expected } = p;
      const record = await generateAndSave(expected.seeded[kind]);
      const line = record.flightLine;
      assert.ok(line.length > 8, `${line.length} points`);
      const lons = expected.area.map((c) => c[0]), lats = expected.area.map((c) => c[1]);
      for (const [lon, lat, alt] of line) {
        if (kind !== 'surround') {
          assert.ok(lon >= Math.min(...lons) - 1e-9 && lon <= Math.max(...lons) + 1e-9 && lat >= Math.min(...lats) - 1e-9 && lat <= Math.max(...lats) + 1e-9, `${lon},${lat} outside the area`);
        }
        const under = kind === 'mapping' ? ground(line[0][0], line[0][1]) : ground(lon, lat);
        assert.ok(Math.abs(alt - (under + height)) < 0.05, `${lon},${lat}: ${alt} against ${under + height}`);
      }
      if (kind === 'surround') {
        assert.ok(record.circleCenters.length > 0);
        assert.ok(record.circleCenters.every((r) => r.circle.length === 9));
      } else {
        // lines run north-south at angle 0, one interval apart (35.9 mm × 100 m / 40 mm × 30 % = 26.925 m),
        // the first one interval inside the east or west edge
        const metresEast = (a, b) => (6371393 * Math.cos((30 * Math.PI) / 180) * ((b - a) * Math.PI)) / 180;
        const inside = Math.min(metresEast(Math.min(...lons), line[0][0]), metresEast(line[0][0], Math.max(...lons)));
        assert.ok(Math.abs(inside - 26.925) < 0.05, `first line ${inside} m inside`);
        assert.equal(record.waylineConfig.lineSpacing.toFixed(3), '26.925');
      }
      // the editor's form stays inside the side panel, its controls readable
      const layout = await sidePanelControls(p.main, editor);
      assert.deepEqual([layout.outside, layout.scrolls, layout.faint], [[], false, []], `${kind} editor layout`);
      await shot(kind);
    });
  }

  test('an emptied or unusable field stays with its label and message; Save and export refuse; export writes the unsaved change', async () => {
    const { expected } = p;
    const id = expected.seeded.mapping;
    const file = join(waylines(), `${id}.json`);
    await clearMessages();
    await enter(id);
    await idle('edit');
    await until('the generated line', () => p.main.$('[data-figure="length"]'));
    const storedBefore = readFileSync(file, 'utf8');
    const storedHeight = JSON.parse(storedBefore).waylineConfig.height;
    // each input with the text of the label it sits in
    const fields = () => p.main.$$eval(`${editor} .params input[type="number"]`, (els) => els.map((e) => [e.dataset.param, e.closest('label').firstChild.textContent.trim()]));
    const layout = await fields();
    const problem = (key) => p.main.$eval(`[data-problem="${key}"]`, (e) => e.textContent.trim()).catch(() => null);
    const generation = () => p.main.$eval('[data-key="generationProblem"]', (e) => e.textContent.trim()).catch(() => null);

    // Emptied: the field stays where it was, under its label, with a message naming it.
    await setParam('groundResolution', '');
    await until('the emptied field in its place', async () => JSON.stringify(await fields()) === JSON.stringify(layout))
      .catch(async (e) => { throw new Error(`${e.message}: ${JSON.stringify(await fields())}`); });
    assert.equal(await p.main.$eval('[data-param="groundResolution"]', (e) => e.value), '');
    await until('the field\'s message', async () => (await problem('groundResolution')) === 'Ground resolution (cm): enter a number');
    assert.deepEqual(layout.slice(0, 3), [['focalLength', 'Focal length (mm)'], ['groundResolution', 'Ground resolution (cm)'], ['height', 'Relative altitude (m)']]);
    for (const [key, label] of layout) assert.doesNotMatch(label, /[a-z][A-Z]/, `${key} is labelled by its raw key`);
    assert.equal(await generation(), 'Route not generated: Ground resolution (cm): enter a number');
    await shot('emptied-field');
    await p.main.click('[data-key="saveSettings"]');
    await messageShown('Not saved: Ground resolution (cm): enter a number');
    assert.equal(readFileSync(file, 'utf8'), storedBefore, 'the stored task is unchanged');
    // Export from the editor is refused too: no folder is asked for, nothing written.
    assert.deepEqual(readdirSync(await exportFromEditor('export-refused', 'Not exported: Ground resolution (cm): enter a number')), []);
    assert.notEqual(readFileSync(p.answers, 'utf8'), '', 'the folder was asked for');
    writeFileSync(p.answers, ''); // the unused answer goes

    // Full side overlap and a speed of 0 are refused the same way; usable values bring the route back.
    for (const [key, value, said, back] of [
      ['groundResolution', '0', 'Ground resolution (cm) must be greater than 0', '1.5'],
      ['lateralOverlapRate', '100', 'Side overlap (%) must be at least 0 and below 100', '70'],
      ['speed', '0', 'Speed (m/s) must be greater than 0', '10'],
      ['speed', '-3', 'Speed (m/s) must be greater than 0', '10'],
    ]) {
      await clearMessages();
      await setParam(key, value);
      await until(`the message of ${key} ${value}`, async () => (await problem(key)) === said);
      await p.main.click('[data-key="saveSettings"]');
      await messageShown(`Not saved: ${said}`);
      assert.equal(readFileSync(file, 'utf8'), storedBefore, `${key} ${value}: the stored task is unchanged`);
      await setParam(key, back);
      await until(`${key} usable again`, async () => (await problem(key)) === null && (await generation()) === null);
      await idle('edit');
    }
    // An unsaved but usable change: the editor's export writes the route on screen, with the new
    // height and the line drawn from it; the stored task stays as it was.
    await setParam('height', '120');
    await idle('edit');
    const shown = await exportFromEditor('export-shown', 'Operation Successful');
    const [kmz] = readdirSync(shown);
    const text = kml(join(shown, kmz));
    assert.match(text, /<wpml:globalHeight>120<\/wpml:globalHeight>/);
    assert.doesNotMatch(text, new RegExp(`<wpml:globalHeight>${storedHeight}</wpml:globalHeight>`));
    assert.equal(readFileSync(file, 'utf8'), storedBefore);
    await clearMessages();
  });

  test('Export in the editor writes the unsaved route it draws; no route is refused in the interface language, and the list exports the stored task', async () => {
    await newTask();
    const id = await p.main.evaluate(() => new URLSearchParams(location.hash.split('?')[1]).get('id'));
    answer(join(p.fx, 'area.kml'));
    await p.main.click('[data-key="importArea"]');
    await idle('edit');
    await until('the generated line', () => p.main.$('[data-figure="length"]'));
    const drawn = await editorLine();
    assert.ok(drawn && drawn.length > 4, `the editor draws ${drawn?.length} points`);
    const out = await exportFromEditor('export-unsaved', 'Operation Successful');
    const files = readdirSync(out);
    assert.equal(files.length, 1);
    const text = kml(join(out, files[0]));
    const waypoints = [...text.matchAll(/<Placemark>[\s\S]*?<coordinates>([^<]+)<\/coordinates>[\s\S]*?<wpml:index>(\d+)</g)]
      .map(([, c]) => c.split(',').map(Number));
    assert.equal(waypoints.length, drawn.length, 'the waypoints are those drawn');
    waypoints.forEach(([lon, lat], i) => assert.ok(Math.abs(lon - drawn[i][0]) < 1e-7 && Math.abs(lat - drawn[i][1]) < 1e-7, `waypoint ${i}: ${lon},${lat} against ${drawn[i]}`));
    assert.deepEqual(stored(id).flightLine, [], 'nothing was saved');
    await shot('export-unsaved');

    // The list exports the task as stored: it has no line, and no folder is asked for.
    await toList();
    answer(join(p.dir, 'export-unsaved'));
    await p.main.click(`[data-route-id="${id}"] [data-key="exportRoute"]`);
    await messageShown('Operation Failed: The route is empty, please draw a route first');
    assert.notEqual(readFileSync(p.answers, 'utf8'), '', 'the folder was asked for');
    writeFileSync(p.answers, '');

    // In the editor without an area: the refusal in the interface language, in both.
    await enter(id);
    await idle('ready');
    for (const [language, said] of [['EN', 'The route is empty, please draw a route first'], ['CN', '航线为空，请先绘制航线']]) {
      await setting(language);
      await until(`${language} texts`, async () => (await p.main.$eval('[data-key="exportRoute"]', (b) => b.textContent.trim())) === (language === 'EN' ? 'Export Route' : '导出航线'));
      await clearMessages();
      await p.main.click('[data-key="exportRoute"]');
      await messageShown(said);
      assert.deepEqual((await messages()).filter((m) => m.includes(language === 'EN' ? '航线为空' : 'route is empty')), [], `${language}: the other language's refusal`);
      // the message drawn in full (its entrance animation over) for the picture
      await until('the message settled', () => p.main.$$eval('.ant-message-notice-content', (els, said) => els.some((e) => e.textContent.includes(said)
        && e.getAnimations({ subtree: true }).length === 0 && e.closest('.ant-message-notice').getAnimations().length === 0), said));
      await shot(`export-refused-${language}`);
    }
    await setting('EN');
    await clearMessages();
  });

  test('the editor\'s labels are words with units in English and Chinese', async () => {
    const { expected } = p;
    const label = (key) => p.main.$eval(`${editor} [data-field="${key}"]`, (e) => e.firstChild.textContent.trim());
    for (const [kind, keys] of [['mapping', ['groundResolution', 'correctHight', 'headingOverlapRate']], ['surround', ['surroundSampling', 'radius']]]) {
      await enter(expected.seeded[kind]);
      await idle('edit');
      for (const [language, words] of [['CN', { groundResolution: '地面分辨率 (cm)', correctHight: '高程修正 (m)', headingOverlapRate: '航向重叠率 (%)', surroundSampling: '每环采样点数', radius: '环绕半径 (m)' }],
        ['EN', { groundResolution: 'Ground resolution (cm)', correctHight: 'Elevation correction (m)', headingOverlapRate: 'Frontal overlap (%)', surroundSampling: 'Sampling points per ring', radius: 'Ring radius (m)' }]]) {
        await setting(language);
        await until(`${language} labels`, async () => (await label(keys[0])) === words[keys[0]]);
        for (const key of keys) assert.equal(await label(key), words[key], `${kind} ${language} ${key}`);
        await p.main.screenshot({ path: `/tmp/norva-route-labels-${kind}-${language}.png`, type: 'png' });
      }
    }
  });
});
