// A loopback stand-in for the maker's account and download service, for tests. Node only, no
// packages. Prints one JSON line {"port":N} once listening.
//
//   node server.mjs [--port N] [--code 123456]
//
// Service endpoints answer the envelope {code, data, msg}:
//   GET  /api/verify                  query content, verifyType, isRegister, isOem
//   POST /api/user/register           {phone|email, password, passwordAgain, code, category, software}
//   POST /api/user/login              {userLogin, password, code, loginType, software}
//   POST /api/user/setNewPassword     {userLogin, newPassword, code, software}
//   POST /api/contact/feedback        {contactType, contact, feedback}
//   GET  /api/firmware/new/query      query model, software, drone, version, systemVersion
//   GET  /api/download                query fileType (0..5), version, model, cameraSn, software, fileVersion, drone
// Test control (not part of the service):
//   GET  /__requests                  every request so far: method, path, query, headers, body
//   POST /__mode                      {slowMs?, cutBody?, down?, firmware?, missing?: [fileType...],
//                                      zips?: {fileType: [{name, text}]}, files?: {fileType: path},
//                                      html?: [fileType...]} merged into the mode; `down` drops
//                                      every service request unanswered, as an unreachable service
//   POST /__reset                     forget requests, users and mode
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { zipStored } from './zip.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
};
const PORT = Number(option('port', '0'));
const CODE = option('code', '123456');

const DEFAULT_FIRMWARE = {
  cameraFirmware: '2.0.0', mainFirmware: '1.5.0', pitchFirmware: '', yawFirmware: '1.1.0', systemFirmware: '3.0.1',
};
let requests = [];
let users = new Map();
let mode = {};
const resetMode = () => {
  mode = { slowMs: 0, cutBody: false, down: false, firmware: { ...DEFAULT_FIRMWARE }, missing: [], zips: {}, files: {}, html: [] };
};
resetMode();

const envelope = (res, status, data, msg = status < 400 ? 'success' : 'error') => {
  const body = JSON.stringify({ code: status < 400 ? 200 : status, data, msg });
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
};
const fail = (res, status, msg) => envelope(res, status, null, msg);

function userRecord(account) {
  return {
    id: account.id, username: account.phone ?? account.email, token: account.token,
    phone: account.phone ?? '', email: account.email ?? '', role: 0,
  };
}

function newAccount(id, fields) {
  return { id, token: randomBytes(16).toString('hex'), ...fields };
}

// File bodies of the download kinds: a ZIP for the lens package and the system firmware, else an image.
function downloadBody(fileType, query) {
  if (mode.html.includes(fileType)) return { type: 'text/html; charset=utf-8', body: Buffer.from('<html><body>maintenance</body></html>') };
  const entries = mode.zips[String(fileType)];
  if (Array.isArray(entries)) {
    return { type: 'application/zip', body: zipStored(entries.map((e) => ({ name: e.name, data: Buffer.from(e.text ?? '') }))) };
  }
  const name = `${query.model || 'model'}_${query.fileVersion || '0'}`;
  if (fileType === 4 || fileType === 5) {
    return { type: 'application/zip', body: zipStored([{ name: `${name}/firmware.bin`, data: Buffer.from(`kind ${fileType} ${name}\n`) }]) };
  }
  const body = Buffer.alloc(256 * 1024);
  for (let i = 0; i < body.length; i++) body[i] = (i * 31 + fileType) & 0xff;
  return { type: 'application/octet-stream', body };
}

async function readBody(req) {
  const chunks = [];
  for await (const c of req) chunks.push(c);
  return Buffer.concat(chunks).toString('utf8');
}

function parseJson(text) {
  try {
    const v = JSON.parse(text);
    return typeof v === 'object' && v !== null && !Array.isArray(v) ? v : null;
  } catch {
    return null;
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function handle(req, res) {
  const url = new URL(req.url, 'http://localhost');
  const query = Object.fromEntries(url.searchParams);
  const text = await readBody(req);
  if (url.pathname === '/__requests') return envelope(res, 200, requests);
  if (url.pathname === '/__reset') {
    requests = [];
    users = new Map();
    resetMode();
    return envelope(res, 200, null);
  }
  if (url.pathname === '/__mode') {
    Object.assign(mode, parseJson(text) ?? {});
    return envelope(res, 200, mode);
  }
  requests.push({ method: req.method, path: url.pathname, query, headers: req.headers, body: text });
  if (mode.down) return req.socket.destroy();
  if (mode.slowMs > 0) await sleep(mode.slowMs);

  const json = parseJson(text) ?? {};
  switch (`${req.method} ${url.pathname}`) {
    case 'GET /api/verify':
      if (!query.content) return fail(res, 400, 'content is required');
      return envelope(res, 200, null);
    case 'POST /api/user/register': {
      const account = json.phone || json.email;
      if (!account) return fail(res, 400, 'phone or email is required');
      if (json.code !== CODE) return fail(res, 400, '验证码错误');
      if (json.password !== json.passwordAgain) return fail(res, 400, 'passwords differ');
      if (users.has(account)) return fail(res, 400, 'account exists');
      const user = newAccount(users.size + 1, { phone: json.phone, email: json.email, password: json.password });
      users.set(account, user);
      return envelope(res, 200, userRecord(user));
    }
    case 'POST /api/user/login': {
      const user = users.get(json.userLogin) ?? null;
      const byCode = json.loginType === 1;
      if (byCode ? json.code !== CODE : !user || user.password !== json.password) {
        return fail(res, 400, byCode ? '验证码错误' : '账号或密码错误');
      }
      const known = user ?? newAccount(users.size + 1, { phone: json.userLogin });
      users.set(json.userLogin, known);
      return envelope(res, 200, userRecord(known));
    }
    case 'POST /api/user/setNewPassword': {
      const user = users.get(json.userLogin);
      if (!user) return fail(res, 400, 'no such account');
      if (json.code !== CODE) return fail(res, 400, '验证码错误');
      user.password = json.newPassword;
      return envelope(res, 200, userRecord(user));
    }
    case 'POST /api/contact/feedback':
      if (!json.feedback) return fail(res, 400, 'feedback is required');
      return envelope(res, 200, null);
    case 'GET /api/firmware/new/query':
      return envelope(res, 200, mode.firmware);
    case 'GET /api/download': {
      const fileType = Number(query.fileType);
      if (!Number.isInteger(fileType) || fileType < 0 || fileType > 5 || mode.missing.includes(fileType)) {
        return fail(res, 404, 'file does not exist');
      }
      const file = mode.files[String(fileType)];
      if (typeof file === 'string') {
        res.writeHead(200, { 'Content-Type': file.endsWith('.zip') ? 'application/zip' : 'application/octet-stream', 'Content-Length': statSync(file).size });
        return createReadStream(file).pipe(res);
      }
      const { type, body } = downloadBody(fileType, query);
      res.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length });
      if (mode.cutBody) {
        // Half the body reaches the client, then the connection drops.
        return res.write(body.subarray(0, body.length >> 1), () => res.socket.destroy());
      }
      return res.end(body);
    }
    default:
      return fail(res, 404, 'not found');
  }
}

const server = createServer((req, res) => {
  handle(req, res).catch((e) => fail(res, 500, String(e)));
});
server.listen(PORT, '127.0.0.1', () => {
  process.stdout.write(`${JSON.stringify({ port: server.address().port })}\n`);
});
process.on('SIGTERM', () => server.close(() => process.exit(0)));
