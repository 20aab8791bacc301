// A proxy on loopback that should never be used: the web view and the back end are pointed at it,
// so any request that would leave the machine lands here and is recorded.
import { createServer } from 'node:http';

export async function startTrap() {
  const hits = [];
  const server = createServer((req, res) => {
    hits.push(`${req.method} ${req.url}`);
    res.writeHead(502);
    res.end();
  });
  server.on('connect', (req, socket) => {
    hits.push(`CONNECT ${req.url}`);
    socket.destroy();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  return {
    hits,
    url,
    // Environment for norva: the web view's proxy and the back end's HTTP client proxy, with
    // loopback (the stand-in service) reached directly.
    env(extraFlags = '') {
      return {
        QTWEBENGINE_CHROMIUM_FLAGS: `--use-gl=swiftshader --ignore-gpu-blocklist --proxy-server=${url} ${extraFlags}`.trim(),
        http_proxy: url, https_proxy: url, HTTP_PROXY: url, HTTPS_PROXY: url,
        no_proxy: '127.0.0.1,localhost', NO_PROXY: '127.0.0.1,localhost',
      };
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
