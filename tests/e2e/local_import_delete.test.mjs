// The Local tab's "Import Data" and deletion in the real norva, over the mosaic fixture's local
// flight folders: several folders gathered in one list, a folder without a flight, and a deletion
// that cannot go on because the flight's mosaic output cannot be removed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { until } from './lib/harness.mjs';
import { mosaicFixture, startSignedIn, stopSession } from './lib/local_session.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const fixture = join(here, '..', 'fixtures', 'mosaic', 'make_mosaic.py');
const shotDir = join(binDir, '..', 'e2e-screenshots');

describe('local import and deletion', () => {
  let root, norva, main, trap;
  const local = () => join(root, 'local');
  const answers = () => join(root, 'dialog-answers.jsonl');
  const answer = (...values) => writeFileSync(answers(), values.map((v) => JSON.stringify(v)).join('\n') + '\n');
  const item = (label) => `[data-pane="local"] [data-flight="${label}"]`;
  const listed = () => main.$$eval('[data-pane="local"] [data-flight]', (els) => els.map((e) => e.dataset.flight));
  const notices = () => main.$$eval('.ant-message-notice-content, .ant-notification-notice', (els) => els.map((e) => e.textContent.trim()));
  const noticeShown = (text) => until(`the notice "${text}"`, async () => (await notices()).some((m) => m.includes(text)), 30000)
    .catch(async (e) => { throw new Error(`${e.message}; shown: ${(await notices()).join(' | ')}`); });
  const clearNotices = () => main.evaluate(() => document.querySelectorAll('.ant-message-notice, .ant-notification-notice').forEach((e) => e.remove()));
  const storedLabels = () => {
    const store = join(root, 'data', 'userData', 'flights');
    return existsSync(store) ? readdirSync(store).map((n) => JSON.parse(readFileSync(join(store, n), 'utf8'))) : [];
  };
  // the chosen folders as listed (each row's first part; the rest are its controls)
  const chosen = () => main.$$eval('[data-key="chosenPath"]', (els) => els.map((e) => (e.firstElementChild ?? e).textContent.trim()));

  async function screenshot(name) {
    mkdirSync(shotDir, { recursive: true });
    await main.screenshot({ path: join(shotDir, `local-${name}.png`), type: 'png' });
  }

  // Opens a new import dialog and picks with each answer in turn; answers the chosen list.
  async function pick(...picks) {
    if (await main.$('[data-key="localImport"]')) {
      await main.click('[data-key="closeImport"]');
      await until('the import dialog closed', async () => !(await main.$('[data-key="localImport"]')));
    }
    await main.click('[data-pane="local"] [data-key="importData"]');
    await main.waitForSelector('[data-key="selectFlightPath"]');
    for (const value of picks) {
      const expected = new Set([...(await chosen()), ...value]).size;
      answer(value);
      await main.click('[data-key="selectFlightPath"]');
      // the answer file is emptied once the dialog took its line
      await until('the dialog answered', () => readFileSync(answers(), 'utf8') === '');
      await until(`${expected} chosen folders`, async () => (await chosen()).length === expected)
        .catch(async (e) => { throw new Error(`${e.message}: ${(await chosen()).join(', ')}`); });
    }
    return chosen();
  }

  before(async () => {
    ({ root } = mosaicFixture('norva-local-e2e-', fixture));
    ({ norva, main, trap } = await startSignedIn({ root, binDir, webDist }));
  });

  after(() => stopSession({ norva, trap, root }));

  test('Import Data gathers folders from several picks, then imports them all', async () => {
    const folders = ['0506_F031', '0506_F032', 'flight7'].map((l) => join(local(), l));
    // two at once, then one more, then one of them again: the list keeps each once, in order
    assert.deepEqual(await pick([folders[0], folders[1]], [folders[2]], [folders[0]]), folders);
    // a folder taken off the list again
    await main.click('[data-key="chosenPath"]:nth-child(2) [data-key="dropPath"]');
    await until('two chosen', async () => (await chosen()).length === 2);
    assert.deepEqual(await chosen(), [folders[0], folders[2]]);
    await screenshot('import-two-folders');
    await main.click('[data-key="import"]');
    await noticeShown('Import successful!');
    for (const label of ['0506_F031', 'flight7']) await main.waitForSelector(item(label), { timeout: 30000 });
    assert.equal(await main.$(item('0506_F032')), null);
    assert.deepEqual(storedLabels().map((f) => f.label).sort(), ['0506_F031', 'flight7']);
    await clearNotices();
  });

  test('a folder without a flight: no success, the folder named, nothing stored', async () => {
    const empty = join(root, 'empty_F009');
    mkdirSync(empty);
    const before = await listed();
    await pick([empty]);
    await main.click('[data-key="import"]');
    await noticeShown(`No flight was found in: ${empty}`);
    await screenshot('import-empty-folder');
    assert.ok(!(await notices()).some((m) => m.includes('Import successful')), (await notices()).join(' | '));
    assert.deepEqual(await listed(), before);
    assert.equal(storedLabels().length, 2);
    await clearNotices();
  });

  test('a deletion whose mosaic output cannot be removed says so; the flight, its folder and record stay', async () => {
    // Where the flight's mosaic output would be lies a file: removing the output folder is refused.
    mkdirSync(join(local(), 'preview'), { recursive: true });
    writeFileSync(join(local(), 'preview', '0506_F031'), 'not a folder');
    if (!(await main.$(item('0506_F031')))) {
      await pick([join(local(), '0506_F031')]);
      await main.click('[data-key="import"]');
      await main.waitForSelector(item('0506_F031'), { timeout: 30000 });
    }
    const order = await listed();
    await main.click(`${item('0506_F031')} [data-key="pickFlight"]`);
    await main.click('[data-pane="local"] [data-key="clearFlight"]');
    await main.waitForSelector('[data-view="delete"]');
    await main.click('[data-key="startCleaning"]');
    await noticeShown(`Deletion failed: ${join(local(), 'preview', '0506_F031')}: Not a directory`);
    await main.waitForSelector(item('0506_F031'));
    assert.deepEqual(await listed(), order, 'the flight back in its place');
    // the bar ends and the tab's tools come back
    await until('the local bar gone', async () => !(await main.$('[data-bar="local"]')), 10000)
      .catch(async (e) => { throw new Error(`${e.message}: ${await main.$eval('[data-bar="local"]', (b) => b.textContent)}`); });
    await main.waitForSelector('[data-pane="local"] [data-key="footerTools"]', { visible: true });
    assert.ok(readdirSync(join(local(), '0506_F031', 'X')).length > 0, 'the photos stay');
    assert.ok(storedLabels().some((f) => f.label === '0506_F031'), 'the record stays');
    await screenshot('deletion-refused');
  });
});
