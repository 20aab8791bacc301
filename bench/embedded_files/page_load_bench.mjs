// Main window load (navigation to the load event) with the front end from the embedded table,
// against the same files from a web root on disk (--web-root). Run by hand (bench/embedded_files/run).
import { join } from 'node:path';
import { cleanup, norvaPath, start, tempDir } from '../../tests/e2e/lib/harness.mjs';

const RUNS = 15;
// Rounds of each side, in turns (embedded first, then the web root first, ...), so that a change of
// the machine's load falls on both.
const ROUNDS = Number(process.env.ROUNDS ?? 2);

async function loadTimes(args) {
  const data = tempDir('norva-bench-load-');
  const norva = await start(norvaPath, ['--data-dir', join(data, 'data'), ...args], { env: { NORVA_WEB_ROOT: '' } });
  const main = await norva.page('main');
  const times = [];
  for (let i = 0; i < RUNS + 2; ++i) {
    await main.reload({ waitUntil: 'load' });
    const ms = await main.evaluate(() => {
      const [entry] = performance.getEntriesByType('navigation');
      return entry.loadEventStart - entry.startTime;
    });
    if (i >= 2) times.push(ms);  // two warm-up loads
  }
  await norva.stop();
  cleanup(data);
  return times;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const webRoot = process.argv[2];
if (!webRoot) {
  console.error('usage: page_load_bench.mjs WEB_ROOT (the folder the embedded table was built from)');
  process.exit(2);
}
const embeddedTimes = [];
const diskTimes = [];
for (let round = 0; round < ROUNDS; ++round) {
  const sides = [() => loadTimes([]).then((t) => embeddedTimes.push(...t)),
    () => loadTimes(['--web-root', webRoot]).then((t) => diskTimes.push(...t))];
  if (round % 2) sides.reverse();
  for (const side of sides) await side();
}
const embedded = median(embeddedTimes);
const disk = median(diskTimes);
console.log(`main window load, median of ${RUNS * ROUNDS}: embedded ${embedded.toFixed(1)} ms, web root ${disk.toFixed(1)} ms, ratio ${(embedded / disk).toFixed(3)}`);
