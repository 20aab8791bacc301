// Main window load (navigation to the load event) with the front end from the embedded table,
// against the same files from a web root on disk (--web-root). Run by hand (bench/embedded_files/run).
import { join } from 'node:path';
import { cleanup, norvaPath, start, tempDir } from '../../tests/e2e/lib/harness.mjs';

const RUNS = 15;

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
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const webRoot = process.argv[2];
if (!webRoot) {
  console.error('usage: page_load_bench.mjs WEB_ROOT (the folder the embedded table was built from)');
  process.exit(2);
}
const embedded = await loadTimes([]);
const disk = await loadTimes(['--web-root', webRoot]);
console.log(`main window load, median of ${RUNS}: embedded ${embedded.toFixed(1)} ms, web root ${disk.toFixed(1)} ms, ratio ${(embedded / disk).toFixed(3)}`);
