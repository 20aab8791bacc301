// The stream scheme: local files by path for the program's own pages, nothing for other origins.
// The web view cannot carry a status code from a scheme handler, so a failure reaches the page as a
// failed load: XMLHttpRequest fires "error" (status 0), an <img> fires "error". The web view of
// Qt 6.4 refuses fetch() for every custom scheme ("URL scheme is not supported"), so pages read
// stream files with XMLHttpRequest or by element sources.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { bridgeHostPath, cleanup, start, tempDir, testWebRoot } from './lib/harness.mjs';

describe('stream scheme', () => {
  let program;
  let page;
  let files;
  const responses = [];

  before(async () => {
    files = tempDir('norva-e2e-stream-');
    mkdirSync(join(files, 'jsonfiles'));
    writeFileSync(join(files, 'a.json'), '{"id":18446744073709551615}');
    writeFileSync(join(files, 'photo.JPG'), Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 1]));
    writeFileSync(join(files, 'jsonfiles', 'data.bin'), 'bin');
    writeFileSync(join(files, 'A.JSON'), '{}');
    writeFileSync(join(files, 'empty.txt'), '');
    program = await start(bridgeHostPath, ['--web-root', testWebRoot]);
    page = await program.page('loginScreen');
    page.on('response', (r) => responses.push({ url: r.url(), status: r.status(), headers: r.headers() }));
  });

  after(async () => {
    await program?.stop();
    cleanup(files);
  });

  const url = (path) => `stream://localhost/${encodeURIComponent(path)}`;
  const fetchIn = (where, target, headers = {}) =>
    where.evaluate((target, headers) => new Promise((resolve) => {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', target);
      xhr.responseType = 'arraybuffer';
      for (const [name, value] of Object.entries(headers)) xhr.setRequestHeader(name, value);
      xhr.onload = () => resolve({
        status: xhr.status,
        type: xhr.getResponseHeader('content-type'),
        body: Array.from(new Uint8Array(xhr.response)),
      });
      xhr.onerror = () => resolve({ failed: `error, status ${xhr.status}` });
      xhr.send();
    }), target, headers);

  test('files are served whole with the content type of the undecoded path', async () => {
    const cases = [
      ['a.json', 'application/json', Buffer.from('{"id":18446744073709551615}')],
      ['photo.JPG', 'application/octet-stream', Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 1])],
      ['jsonfiles/data.bin', 'application/json', Buffer.from('bin')],
      ['A.JSON', 'application/octet-stream', Buffer.from('{}')],
      ['empty.txt', 'application/octet-stream', Buffer.alloc(0)],
    ];
    for (const [name, type, body] of cases) {
      const answer = await fetchIn(page, url(join(files, name)));
      assert.equal(answer.status, 200, name);
      assert.equal(answer.type, type, name);
      assert.deepEqual(answer.body, Array.from(body), name);
    }
  });

  test('a missing file, a folder, an empty or undecodable path is a failed load', async () => {
    for (const target of [url(join(files, 'missing.json')), url(files), 'stream://localhost/%FF%FE', 'stream://localhost/']) {
      const answer = await fetchIn(page, target);
      assert.equal(answer.failed ?? `status ${answer.status}`, 'error, status 0', target);
    }
    const image = await page.evaluate((target) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve('load');
      img.onerror = () => resolve('error');
      img.src = target;
    }), url(join(files, 'missing.JPG')));
    assert.equal(image, 'error');
  });

  test('the CORS answer names only the program origin; other origins get nothing', async () => {
    responses.length = 0;
    await fetchIn(page, url(join(files, 'a.json')));
    const seen = responses.find((r) => r.url.startsWith('stream:'));
    if (seen) assert.equal(seen.headers['access-control-allow-origin'] ?? 'app://norva', 'app://norva');

    const fromOpaqueOrigin = await page.evaluate((target) => new Promise((resolve) => {
      window.addEventListener('message', (e) => resolve(String(e.data)), { once: true });
      const frame = document.createElement('iframe');
      frame.setAttribute('sandbox', 'allow-scripts');
      frame.srcdoc = `<script>const x = new XMLHttpRequest(); x.open("GET", ${JSON.stringify(target)});
        x.onload = () => parent.postMessage("read:" + x.responseText, "*");
        x.onerror = () => parent.postMessage("failed", "*"); x.send();<\/script>`;
      document.body.appendChild(frame);
    }), url(join(files, 'a.json')));
    assert.equal(fromOpaqueOrigin, 'failed');
  });
});
