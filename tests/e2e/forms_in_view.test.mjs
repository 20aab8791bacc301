// In the real norva at its default window: New Task's form opens in view with seven tasks; with
// 3,001 local flights the Local list's own actions, and the form Import Data opens, stay in view
// wherever the list is scrolled; both in English and Chinese. The survey calculator names the input
// that makes a figure impossible and shows no figure.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { until } from './lib/harness.mjs';
import { routePage } from './lib/route_page.mjs';

describe('forms and actions in view, no impossible figure', () => {
  const p = routePage();
  const { setting, toList, shot } = p;

  // Whether the control's whole box lies inside the window and inside the side bar's visible part,
  // and a click at its centre reaches it (nothing lies over it).
  const inView = (selector) => p.main.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    const side = document.querySelector('.sidebar').getBoundingClientRect();
    const inside = (b) => r.width > 0 && r.top >= b.top - 0.5 && r.bottom <= b.bottom + 0.5 && r.left >= b.left - 0.5 && r.right <= b.right + 0.5;
    const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return {
      seen: inside({ top: 0, left: 0, bottom: innerHeight, right: innerWidth }) && inside(side) && !!hit && e.contains(hit),
      where: `box ${[r.left, r.top, r.right, r.bottom].map(Math.round)}, side bar ${[side.top, side.bottom].map(Math.round)}, window ${innerWidth} × ${innerHeight}`,
    };
  });
  const assertInView = async (selector, what) => {
    const v = await inView(selector);
    assert.ok(v.seen, `${what} out of view: ${v.where}`);
  };
  const texts = { EN: { newTask: 'New Task', importData: 'Import Data' }, CN: { newTask: '新建任务', importData: '导入数据' } };

  test('the window is the default 1200 × 800', async () => {
    assert.deepEqual(await p.main.evaluate(() => [window.innerWidth, window.innerHeight]), [1200, 800]);
  });

  test('New Task\'s form opens in view with seven tasks, in English and Chinese', async () => {
    await toList();
    assert.equal(await p.main.$$eval('[data-route-id]', (els) => els.length), 7);
    for (const language of ['EN', 'CN']) {
      await setting(language);
      await until(`${language} texts`, async () => (await p.main.$eval('[data-key="newTask"]', (b) => b.textContent.trim())) === texts[language].newTask);
      await p.main.click('[data-key="newTask"]');
      await p.main.waitForSelector('[data-pane="route"] [role="dialog"]');
      await assertInView('[data-pane="route"] [role="dialog"]', `${language}: the form`);
      await assertInView('[data-key="newTaskOk"]', `${language}: its OK`);
      await shot(`new-task-form-${language}`);
      await p.main.click('[data-key="newTaskCancel"]');
      await until('the form closed', async () => !(await p.main.$('[data-pane="route"] [role="dialog"]')));
    }
    await setting('EN');
  });

  test('with 3,001 local flights Import Data and Clear Flight stay in view, and Import Data\'s form opens in view', async () => {
    await p.main.click('[data-tab="1"]');
    await p.main.waitForSelector('[data-pane="local"] [data-key="importData"]');
    // The flights arrive as the back end sends them, two rows each.
    await p.main.evaluate(async () => {
      const row = (f, i) => ({ camera: 1, group: String(i).padStart(5, '0'), lat: 30 + f * 1e-4, lon: 111 + i * 1e-5, abs_alt: 150,
        rlt_alt: 100, q: 50, date: '2024.05.06', time: '10.20.30', includes: true, filter: false, file_name: `X_${i}.JPG` });
      await window.norva.emit('addLocalFlightByJson', Array.from({ length: 3001 }, (_, f) => ({
        id: `1-L${f}-1`, label: `0507_L${String(f).padStart(4, '0')}`, path: `/nowhere/0507_L${f}`, tabModuleType: 1, cameraMode: 3,
        createTime: 1715062030000 + f, dateTime: '10:20', size: 1e9, photoNumber: 2, copyState: 2,
        posRecord: [[row(f, 0), row(f, 1)]],
      })));
    });
    await until('3,001 flights listed', () => p.main.$('[data-pane="local"] [data-count="3001"]'), 60000);
    const side = (to) => p.main.evaluate((to) => {
      const s = document.querySelector('.sidebar');
      s.scrollTop = to === 'end' ? s.scrollHeight : to === 'middle' ? s.scrollHeight / 2 : 0;
      return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(s.scrollHeight))));
    }, to);
    const height = await side('top');
    assert.ok(height > 100000, `a list of ${height} px`);
    for (const language of ['EN', 'CN']) {
      await setting(language);
      await until(`${language} texts`, async () => (await p.main.$eval('[data-key="importData"]', (b) => b.textContent.trim())) === texts[language].importData);
      for (const at of ['top', 'middle', 'end']) {
        await side(at);
        await assertInView('[data-pane="local"] [data-key="importData"]', `${language}, list at its ${at}: Import Data`);
        await assertInView('[data-pane="local"] [data-key="clearFlight"]', `${language}, list at its ${at}: Clear Flight`);
      }
      await side('middle');
      await p.main.click('[data-pane="local"] [data-key="importData"]');
      await p.main.waitForSelector('[data-key="localImport"]');
      await assertInView('[data-key="localImport"]', `${language}: Import Data's form`);
      await shot(`local-3001-import-${language}`);
      await p.main.click('[data-key="closeImport"]');
      await until('the form closed', async () => !(await p.main.$('[data-key="localImport"]')));
    }
    await setting('EN');
    await side('top');
  });

  test('the survey calculator names the input that makes a figure impossible and shows no figure', async () => {
    const dialog = '[data-dialog="surveyCalculator"]';
    await p.main.evaluate(() => window.norva.emit('surveyCalculator'));
    await p.main.waitForSelector(`${dialog} [data-key="count"]`, { visible: true });
    const figures = () => p.main.$$eval(`${dialog} b[data-key]`, (els) => els.map((e) => e.textContent.trim()).filter((t) => t !== ''));
    const refusal = () => p.main.$eval(`${dialog} [data-key="surveyRefused"]`, (e) => e.textContent.trim()).catch(() => null);
    const typeInto = (key, value) => p.main.$eval(`${dialog} input[data-key="${key}"]`, (e, value) => {
      e.value = value;
      e.dispatchEvent(new Event('input'));
    }, value);
    await until('the figures', async () => (await figures()).length === 19);
    // A flight below the highest ground (it gave a GSD of -0.055 cm), overlaps that gave 0 m intervals
    // and trillions of photos, a lowest elevation above the highest.
    for (const [key, value, said, back] of [
      ['H', '5', 'Relative height (m) must be more than 10 m, so that the flight stays above the highest elevation', '136.364'],
      ['Of', '99.99', 'Frontal overlap (%) is too high: Photo interval (m) would be below 0.1', '80'],
      ['Os', '99.99', 'Side overlap (%) is too high: Line interval (m) would be below 0.1', '70'],
      ['Emin', '20', 'Lowest elevation (m) must not be above the highest elevation (10 m)', '0'],
    ]) {
      await typeInto(key, value);
      await until(`the refusal of ${key} ${value}`, async () => (await refusal()) === said)
        .catch(async (e) => { throw new Error(`${e.message}: it says ${await refusal()}; figures ${await figures()}`); });
      assert.deepEqual(await figures(), [], `${key} ${value}: figures shown`);
      assert.equal(await p.main.$eval(`${dialog} input[data-key="${key}"]`, (e) => e.getAttribute('aria-invalid')), 'true');
      if (key === 'H') await shot('survey-refused');
      await typeInto(key, back);
      await until('the figures back', async () => (await refusal()) === null && (await figures()).length === 19);
    }
    await p.main.evaluate(() => document.querySelectorAll('.ant-modal-wrap .ant-modal-close').forEach((b) => b.offsetParent && b.click()));
  });
});
