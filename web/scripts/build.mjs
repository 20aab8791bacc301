// The front end's build as the program's build runs it: install the locked packages when
// node_modules is missing or came from another lock, run the Vite build into the given folder, copy
// the globe library beside it, then write the stamp that tells the embedding step the folder is done.
//   node scripts/build.mjs <dist folder>
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, copyFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const dist = resolve(web, process.argv[2] ?? 'dist');
const stamp = join(dist, '.norva-web-stamp');
const lock = join(web, 'package-lock.json');
const installedFrom = join(web, 'node_modules', '.installed-from-lock.json');

function run(program, args) {
  const r = spawnSync(program, args, { cwd: web, stdio: 'inherit' });
  if (r.status !== 0) {
    console.error(`web build: ${program} ${args.join(' ')} failed (${r.error?.message ?? `exit ${r.status}`})`);
    process.exit(1);
  }
}

const same = (a, b) => existsSync(a) && existsSync(b) && readFileSync(a).equals(readFileSync(b));

rmSync(stamp, { force: true });
if (!same(lock, installedFrom)) {
  run('npm', ['ci', '--no-audit', '--no-fund']);
  copyFileSync(lock, installedFrom);
}
run(process.execPath, [join(web, 'node_modules', 'vite', 'bin', 'vite.js'), 'build', '--logLevel', 'warn', '--outDir', dist, '--emptyOutDir']);
run(process.execPath, [join(web, 'scripts', 'copy-cesium.mjs'), dist]);
writeFileSync(stamp, `${new Date().toISOString()}\n`);
