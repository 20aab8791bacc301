// Starts the stand-in of the remote account and download service on loopback.
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const serverPath = join(here, '..', '..', 'tools', 'remote-service', 'server.mjs');

export async function startRemoteService() {
  const child = spawn(process.execPath, [serverPath], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const line = out.split('\n')[0];
      if (out.includes('\n')) resolve(JSON.parse(line).port);
    });
    child.on('exit', (code) => reject(new Error(`remote service stand-in ended: ${code}`)));
  });
  const base = `http://127.0.0.1:${port}`;
  const control = async (path, body) => {
    const r = await fetch(base + path, { method: body === undefined ? 'GET' : 'POST', body: body === undefined ? undefined : JSON.stringify(body) });
    return (await r.json()).data;
  };
  return {
    base,
    requests: () => control('/__requests'),
    mode: (m) => control('/__mode', m),
    reset: () => control('/__reset', {}),
    stop: () => { child.kill('SIGTERM'); },
  };
}
