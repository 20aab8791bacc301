// Mark-file table timing, run by hand (xvfb-run -a node bench/web/mark_table.mjs from the top folder,
// default preset built): in norva's main window the mark-file dialog is given a file of 100,000
// records (made by bench/mark_file/mrk_parse in a scratch folder) through the test dialog hook, RUNS
// times. Measured from the click on "select" to the first page of rows in the table, and to every
// record counted in the lens buttons; checked: the lens counts add up to the records written.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, start, tempDir } from '../../tests/e2e/lib/harness.mjs';

const RECORDS = 100000;
const runs = Number(process.argv[2] ?? 5);
const dist = join(process.cwd(), 'web', 'dist');
const data = tempDir('norva-bench-mark-');
const mrk = join(data, 'marks.mrk');
execFileSync(join(process.cwd(), 'build', 'default', 'bench', 'mark_file', 'mrk_parse'), ['--write', mrk, String(RECORDS)]);
const short = join(data, 'short.mrk');
writeFileSync(short, Buffer.alloc(47));
const answers = join(data, 'dialog-answers.jsonl');
mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
writeFileSync(join(data, 'userData', 'settings', 'settings.json'),
  JSON.stringify({ language: 'EN', theme: 'Dark', skip_login: false, user_info: { id: 1, token: 'bench', role: 0 } }));
const norva = await start(norvaPath, ['--data-dir', data, '--web-root', dist], { env: { NORVA_TEST_DIALOG_ANSWERS: answers } });
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
try {
  const main = await norva.page('main');
  await main.waitForSelector('[data-pane="local"]', { timeout: 60000 });
  await main.evaluate(() => norva.emit('markParser'));
  await main.waitForSelector('[data-dialog="markParser"] [data-key="selectMrk"]', { visible: true });
  const shown = [];
  const complete = [];
  for (let run = 0; run < runs; run++) {
    // A file that cannot be read first: the dialog empties its table, then the timed choice.
    writeFileSync(answers, `${JSON.stringify(short)}\n${JSON.stringify(mrk)}\n`);
    const result = await main.evaluate(async (records) => {
      const table = () => document.querySelectorAll('[data-key="markRows"] tbody tr.ant-table-row').length;
      const counted = () => [...document.querySelectorAll('[data-dialog="markParser"] [data-lens]')]
        .reduce((sum, b) => sum + Number((b.textContent.match(/\((\d+)\)/) ?? [0, 0])[1]), 0);
      const until = (done) => new Promise((resolve) => {
        const check = () => (done() ? resolve() : requestAnimationFrame(check));
        check();
      });
      document.querySelector('[data-dialog="markParser"] [data-key="selectMrk"]').click();
      await until(() => table() === 0 && counted() === 0);
      await new Promise((r) => setTimeout(r, 300));
      const t0 = performance.now();
      document.querySelector('[data-dialog="markParser"] [data-key="selectMrk"]').click();
      await until(() => table() >= 50 && document.querySelector('[data-key="mrkFile"]').textContent.length > 0);
      const shownMs = performance.now() - t0;
      await until(() => counted() === records);
      return { shownMs, completeMs: performance.now() - t0, counted: counted() };
    }, RECORDS);
    if (result.counted !== RECORDS) throw new Error(`the lens counts add up to ${result.counted}, not ${RECORDS}`);
    shown.push(result.shownMs);
    complete.push(result.completeMs);
    console.log(JSON.stringify(result));
  }
  console.log(`first page shown: median ${median(shown).toFixed(0)} ms, min ${Math.min(...shown).toFixed(0)} ms (goal 1000); `
    + `every record in: median ${median(complete).toFixed(0)} ms, min ${Math.min(...complete).toFixed(0)} ms over ${runs} runs`);
} finally {
  await norva.stop();
  cleanup(data);
}
