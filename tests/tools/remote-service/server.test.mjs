// The stand-in answers as the front end expects: envelope, fixed code, users in memory, firmware
// versions, ZIP and image downloads, 404, slow answers and a body cut off mid-way.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { inflateRawSync } from 'node:zlib';
import { crc32 } from './zip.mjs';

let child;
let base;

before(async () => {
  child = spawn(process.execPath, ['server.mjs'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve) => child.stdout.once('data', (d) => resolve(JSON.parse(String(d)).port)));
  base = `http://127.0.0.1:${port}`;
});
after(() => child.kill('SIGTERM'));

// Raw GET/POST that also reports a connection cut before the body's end.
function call(method, path, body, headers = {}) {
  return new Promise((resolve) => {
    const got = { status: 0, headers: {}, chunks: [] };
    const done = (complete) => resolve({ status: got.status, headers: got.headers, body: Buffer.concat(got.chunks), complete });
    const req = request(base + path, { method, headers }, (res) => {
      got.status = res.statusCode;
      got.headers = res.headers;
      res.on('data', (c) => got.chunks.push(c));
      res.on('end', () => done(res.complete));
      res.on('error', () => done(false));
    });
    req.on('error', () => done(false));
    if (body !== undefined) req.write(typeof body === 'string' ? body : JSON.stringify(body));
    req.end();
  });
}
const json = (r) => JSON.parse(r.body.toString('utf8'));

// Entries of a stored ZIP, read from its central directory.
function zipEntries(buf) {
  const end = buf.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = buf.readUInt16LE(end + 10);
  let at = buf.readUInt32LE(end + 16);
  const out = [];
  for (let i = 0; i < count; i++) {
    const method = buf.readUInt16LE(at + 10);
    const crc = buf.readUInt32LE(at + 16);
    const size = buf.readUInt32LE(at + 24);
    const nameLen = buf.readUInt16LE(at + 28);
    const local = buf.readUInt32LE(at + 42);
    const name = buf.subarray(at + 46, at + 46 + nameLen).toString();
    const dataAt = local + 30 + buf.readUInt16LE(local + 26) + buf.readUInt16LE(local + 28);
    const raw = buf.subarray(dataAt, dataAt + size);
    const data = method === 0 ? raw : inflateRawSync(raw);
    out.push({ name, ok: crc32(data) === crc });
    at += 46 + nameLen + buf.readUInt16LE(at + 30) + buf.readUInt16LE(at + 32);
  }
  return out;
}

describe('remote service stand-in', () => {
  test('accounts', async () => {
    await call('POST', '/__reset', {});
    const cases = [
      ['register with a wrong code', 'POST', '/api/user/register', { phone: '138', password: 'p1234567', passwordAgain: 'p1234567', code: '000000' }, 400, '验证码错误'],
      ['register', 'POST', '/api/user/register', { email: 'a+b@x.cn', password: 'p1234567', passwordAgain: 'p1234567', code: '123456', category: 1, software: 0 }, 200, 'success'],
      ['register twice', 'POST', '/api/user/register', { email: 'a+b@x.cn', password: 'p1234567', passwordAgain: 'p1234567', code: '123456' }, 400, 'account exists'],
      ['login with the password', 'POST', '/api/user/login', { userLogin: 'a+b@x.cn', password: 'p1234567', code: '', loginType: 0 }, 200, 'success'],
      ['login with a wrong password', 'POST', '/api/user/login', { userLogin: 'a+b@x.cn', password: 'x', code: '', loginType: 0 }, 400, '账号或密码错误'],
      ['new password', 'POST', '/api/user/setNewPassword', { userLogin: 'a+b@x.cn', newPassword: 'q1234567', code: '123456' }, 200, 'success'],
      ['login with the new password', 'POST', '/api/user/login', { userLogin: 'a+b@x.cn', password: 'q1234567', code: '', loginType: 0 }, 200, 'success'],
      ['login with a code makes the account', 'POST', '/api/user/login', { userLogin: '13800000000', code: '123456', loginType: 1 }, 200, 'success'],
      ['body not JSON', 'POST', '/api/user/login', 'nonsense', 400, '账号或密码错误'],
      ['feedback', 'POST', '/api/contact/feedback', { contactType: 4, contact: 'a@b.cn', feedback: 'hi' }, 200, 'success'],
      ['verify', 'GET', '/api/verify?content=a%2Bb%26c&verifyType=1&isRegister=false&isOem=false', undefined, 200, 'success'],
      ['unknown path', 'GET', '/api/nothing', undefined, 404, 'not found'],
    ];
    for (const [name, method, path, body, status, msg] of cases) {
      const r = await call(method, path, body, { 'Accept-Language': 'EN', Authorization: 'Bearer t' });
      assert.equal(r.status, status, name);
      assert.equal(json(r).msg, msg, name);
      if (status === 200 && path.includes('/user/')) assert.match(json(r).data.token, /^[0-9a-f]{32}$/, name);
    }
    const recorded = json(await call('GET', '/__requests')).data;
    assert.equal(recorded.length, cases.length);
    assert.equal(recorded.at(-2).query.content, 'a+b&c');
    assert.equal(recorded[0].headers['accept-language'], 'EN');
    assert.equal(recorded[0].headers.authorization, 'Bearer t');
  });

  test('firmware versions and downloads', async () => {
    await call('POST', '/__reset', {});
    assert.deepEqual(Object.keys(json(await call('GET', '/api/firmware/new/query?model=R')).data),
      ['cameraFirmware', 'mainFirmware', 'pitchFirmware', 'yawFirmware', 'systemFirmware']);
    for (const fileType of [4, 5]) {
      const r = await call('GET', `/api/download?fileType=${fileType}&model=R10&fileVersion=1`);
      assert.equal(r.headers['content-type'], 'application/zip');
      assert.deepEqual(zipEntries(r.body), [{ name: 'R10_1/firmware.bin', ok: true }]);
    }
    const image = await call('GET', '/api/download?fileType=1');
    assert.equal(image.body.length, Number(image.headers['content-length']));
    assert.equal(image.headers['content-type'], 'application/octet-stream');
    assert.equal((await call('GET', '/api/download?fileType=7')).status, 404);
    await call('POST', '/__mode', { missing: [2] });
    assert.equal(json(await call('GET', '/api/download?fileType=2')).msg, 'file does not exist');
  });

  test('slow and cut-off modes', async () => {
    await call('POST', '/__reset', {});
    await call('POST', '/__mode', { slowMs: 300 });
    const t0 = Date.now();
    await call('GET', '/api/verify?content=x');
    assert.ok(Date.now() - t0 >= 250);
    await call('POST', '/__mode', { slowMs: 0, cutBody: true });
    const cut = await call('GET', '/api/download?fileType=1');
    assert.equal(cut.complete, false);
    assert.ok(cut.body.length < Number(cut.headers['content-length']));
    await call('POST', '/__mode', { cutBody: false, down: true });
    assert.deepEqual(await call('GET', '/api/firmware/new/query?model=x'), { status: 0, headers: {}, body: Buffer.alloc(0), complete: false });
  });
});
