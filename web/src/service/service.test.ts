import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BAD_ANSWER, decodeAnswer, MAX_ANSWER_BYTES, NETWORK_ERROR } from './decode';
import { ServiceClient, type Transport } from './client';
import { serviceApi, downloadPath } from './api';
import { ABORT_REASON, DOWNLOAD_BUSY, Downloader, progressStep } from './download';
import { clickGuard, CLICK_DELAY_MS } from './clickGuard';
import { downloadNotice } from './downloadNotice';
import type { HttpRequest } from '../ipc/plugins';

const bytes = (s: string) => new TextEncoder().encode(s);
const json = { 'Content-Type': 'application/json; charset=utf-8' };

describe('answer decoding', () => {
  it.each([
    ['200 JSON gives data', { status: 200, headers: json, body: bytes('{"data":{"token":"t"},"msg":"ok"}') }, { ok: true, data: { token: 't' } }],
    ['200 JSON without data gives null', { status: 200, headers: json, body: bytes('{"msg":"ok"}') }, { ok: true, data: null }],
    ['302 counts as success', { status: 302, headers: json, body: bytes('{"data":1}') }, { ok: true, data: 1 }],
    ['text/plain gives the text', { status: 200, headers: { 'content-type': 'text/plain' }, body: bytes('pong') }, { ok: true, data: 'pong' }],
    ['unknown type: data of a JSON body', { status: 200, headers: {}, body: bytes('{"data":[1]}') }, { ok: true, data: [1] }],
    ['400 gives msg', { status: 400, headers: json, body: bytes('{"msg":"验证码错误"}') }, { ok: false, error: '验证码错误' }],
    ['500 gives msg', { status: 500, headers: json, body: bytes('{"msg":"boom","data":null}') }, { ok: false, error: 'boom' }],
    ['no answer', null, { ok: false, error: NETWORK_ERROR }],
    ['status 0', { status: 0, headers: {}, body: bytes('') }, { ok: false, error: NETWORK_ERROR }],
    // Hostile answers: never thrown, always a failure text.
    ['200 not JSON', { status: 200, headers: json, body: bytes('<html>proxy</html>') }, { ok: false, error: BAD_ANSWER }],
    ['200 empty', { status: 200, headers: json, body: bytes('') }, { ok: false, error: BAD_ANSWER }],
    ['200 JSON list', { status: 200, headers: json, body: bytes('[1,2]') }, { ok: false, error: BAD_ANSWER }],
    ['200 JSON null', { status: 200, headers: json, body: bytes('null') }, { ok: false, error: BAD_ANSWER }],
    ['200 huge', { status: 200, headers: json, body: new Uint8Array(MAX_ANSWER_BYTES + 1) }, { ok: false, error: BAD_ANSWER }],
    ['404 not JSON', { status: 404, headers: {}, body: bytes('Not Found') }, { ok: false, error: 'HTTP 404' }],
    ['400 msg not a text', { status: 400, headers: json, body: bytes('{"msg":{"x":1}}') }, { ok: false, error: 'HTTP 400' }],
    ['400 empty msg', { status: 400, headers: json, body: bytes('{"msg":""}') }, { ok: false, error: 'HTTP 400' }],
    ['bad UTF-8', { status: 200, headers: json, body: new Uint8Array([0xff, 0xfe, 0x7b]) }, { ok: false, error: BAD_ANSWER }],
    ['status not a number', { status: 'x' as unknown as number, headers: {}, body: bytes('{}') }, { ok: false, error: NETWORK_ERROR }],
    ['headers missing', { status: 200, headers: undefined as unknown as Record<string, string>, body: bytes('{"data":2}') }, { ok: true, data: 2 }],
  ])('%s', (_name, raw, expected) => {
    expect(decodeAnswer(raw)).toEqual(expected);
  });
});

// Headers as the program's HTTP operation answers them: [name, value] pairs, names as sent.
describe('answer decoding with header pairs', () => {
  const zip = new Uint8Array([0x50, 0x4b, 3, 4]);
  it.each([
    ['text/plain gives the text', [['Content-Type', 'text/plain;charset=UTF-8']], bytes('pong'), { ok: true, data: 'pong' }],
    ['octet-stream gives the bytes', [['content-length', '4'], ['content-type', 'application/octet-stream']], zip, { ok: true, data: zip }],
    ['zip gives the bytes', [['CONTENT-TYPE', 'Application/Zip']], zip, { ok: true, data: zip }],
    ['JSON gives data', [['Content-Type', 'application/json']], bytes('{"data":3}'), { ok: true, data: 3 }],
    ['HTML is no answer', [['Content-Type', 'text/html']], bytes('<html>login</html>'), { ok: false, error: BAD_ANSWER }],
    ['no content type: data of a JSON body', [['Server', 'x']], bytes('{"data":4}'), { ok: true, data: 4 }],
  ] as [string, [string, string][], Uint8Array, unknown][])('%s', (_name, headers, body, expected) => {
    expect(decodeAnswer({ status: 200, headers, body })).toEqual(expected);
  });
});

// A transport answering from a table and recording each request.
function fakeTransport(answer: (req: HttpRequest) => { status: number; body: string; headers?: Record<string, string> } | Error) {
  const sent: HttpRequest[] = [];
  const requests = new Map<number, HttpRequest>();
  let rid = 0;
  const t: Transport & { sent: HttpRequest[] } = {
    sent,
    fetch: async (req) => {
      sent.push(req);
      requests.set(++rid, req);
      return rid;
    },
    send: async (id) => {
      const a = answer(requests.get(id)!);
      if (a instanceof Error) throw a;
      return { status: a.status, headers: a.headers ?? json, url: requests.get(id)!.url };
    },
    readBody: async (id) => {
      const a = answer(requests.get(id)!);
      if (a instanceof Error) throw a;
      return btoa(String.fromCharCode(...bytes(a.body)));
    },
    cancel: async () => null,
  };
  return t;
}

describe('service requests', () => {
  it('headers: Bearer with a token, the language code, JSON body; 10 s time-out', async () => {
    const t = fakeTransport(() => ({ status: 200, body: '{"data":{"token":"n"}}' }));
    const client = new ServiceClient(t, () => 'http://127.0.0.1:9', () => ({ language: 'CN', token: 'tok' }));
    const answer = await serviceApi(client).login({ userLogin: 'a@b.cn', password: 'p', code: '', loginType: 0, software: 0 });
    expect(answer).toEqual({ ok: true, data: { token: 'n' } });
    expect(t.sent[0]).toMatchObject({
      url: 'http://127.0.0.1:9/api/user/login', method: 'POST', timeoutMs: 10000,
      headers: { Authorization: 'Bearer tok', 'Accept-Language': 'CN', 'Content-Type': 'application/json' },
    });
    expect(JSON.parse(t.sent[0].body!)).toEqual({ userLogin: 'a@b.cn', password: 'p', code: '', loginType: 0, software: 0 });
  });

  it('no token, no Authorization', async () => {
    const t = fakeTransport(() => ({ status: 200, body: '{"data":null}' }));
    await new ServiceClient(t, () => 'http://h', () => ({ language: 'EN' })).request({ method: 'GET', path: '/api/x' });
    expect(t.sent[0].headers).toEqual({ 'Content-Type': 'application/json', 'Accept-Language': 'EN' });
  });

  it.each([
    ['e-mail with + and &', 'a+b&c=d@x.cn', 'content=a%2Bb%26c%3Dd%40x.cn'],
    ['phone', '13800000000', 'content=13800000000'],
    ['blank and Chinese', '张 三', 'content=%E5%BC%A0%20%E4%B8%89'],
  ])('verify query: %s', async (_name, content, part) => {
    const t = fakeTransport(() => ({ status: 200, body: '{"data":null}' }));
    await serviceApi(new ServiceClient(t, () => 'http://h', () => ({ language: 'CN' }))).verify(content, 1, true, false);
    const url = new URL(t.sent[0].url);
    expect(t.sent[0].url).toContain(`/api/verify?${part}&verifyType=1&isRegister=true&isOem=false`);
    expect(url.searchParams.get('content')).toBe(content);
  });

  it('firmware query sends an empty drone for "NONE"', async () => {
    const t = fakeTransport(() => ({ status: 200, body: '{"data":{"cameraFirmware":"1.2"}}' }));
    await serviceApi(new ServiceClient(t, () => 'http://h', () => ({ language: 'CN' })))
      .firmwareQuery({ model: 'R10', software: 0, drone: 'NONE', version: 'v', systemVersion: 's' });
    expect(new URL(t.sent[0].url).searchParams.get('drone')).toBe('');
  });

  it.each([
    ['connection refused', new Error('connection refused'), NETWORK_ERROR],
    ['404 with msg', { status: 404, body: '{"msg":"no such user"}' }, 'no such user'],
    ['body not JSON', { status: 200, body: 'garbage' }, BAD_ANSWER],
  ])('failure: %s', async (_name, answer, error) => {
    const t = fakeTransport(() => answer as never);
    const got = await new ServiceClient(t, () => 'http://h', () => ({ language: 'CN' })).request({ method: 'GET', path: '/x' });
    expect(got).toEqual({ ok: false, error });
  });

  it('download query: version always empty', () => {
    expect(downloadPath({ fileType: 4, model: 'R10', cameraSn: 'S N', software: 1, fileVersion: '1', drone: '' }))
      .toBe('/api/download?fileType=4&version=&model=R10&cameraSn=S%20N&software=1&fileVersion=1&drone=');
  });
});

describe('downloads', () => {
  function gatedTransport(status: number) {
    let release: () => void = () => undefined;
    const gate = new Promise<void>((r) => { release = r; });
    const cancelled: number[] = [];
    const t: Transport = {
      fetch: async () => 7,
      send: async () => ({ status, headers: {}, url: '' }),
      readBody: async (_rid, options) => {
        (options?.channel as { fire(m: unknown): void }).fire([50, 200]);
        await gate;
        if (cancelled.length) throw new Error('cancelled');
        return null;
      },
      cancel: async (rid) => { cancelled.push(rid); release(); return null; },
    };
    return { t, release, cancelled };
  }
  const hooks = () => {
    const events: [string, unknown][] = [];
    return {
      events,
      makeChannel: (onmessage: (m: unknown) => void) => ({ fire: onmessage }),
      emit: (e: string, p?: unknown) => { events.push([e, p]); },
    };
  };

  it('one at a time: a second start is refused and the first goes on', async () => {
    const { t, release } = gatedTransport(200);
    const h = hooks();
    const d = new Downloader(t, () => 'http://h', () => ({ language: 'CN' }), h);
    const first = d.download('/api/download?fileType=1', '/tmp/a.bin');
    await Promise.resolve();
    expect(await d.download('/api/download?fileType=2', '/tmp/b.bin')).toEqual({ ok: false, error: DOWNLOAD_BUSY });
    release();
    expect(await first).toEqual({ ok: true, path: '/tmp/a.bin' });
    expect(h.events[0][0]).toBe('value-updated');
    expect((h.events[0][1] as unknown[])[0]).toBe('25.00');
    expect(d.busy).toBe(false);
  });

  it('a disconnected camera aborts: "cancel", and abort_download emitted', async () => {
    const { t, cancelled } = gatedTransport(200);
    const h = hooks();
    const d = new Downloader(t, () => 'http://h', () => ({ language: 'CN' }), h);
    const running = d.download('/x', '/tmp/a');
    await new Promise((r) => setTimeout(r, 0));
    await d.abort();
    expect(await running).toEqual({ ok: false, error: 'cancel' });
    expect(cancelled).toEqual([7]);
    expect(h.events.map((e) => e[0])).toContain('abort_download');
    expect(ABORT_REASON).toBe('用户主动取消下载');
  });

  it.each([
    [404, { ok: false, error: 404 }],
    [500, { ok: false, error: 500 }],
    [0, { ok: false, error: 'timeout' }],
  ])('status %s', async (status, expected) => {
    const { t } = gatedTransport(status);
    expect(await new Downloader(t, () => 'http://h', () => ({ language: 'CN' }), hooks()).download('/x', '/tmp/a')).toEqual(expected);
  });

  it('no progress after stop-value-updated', async () => {
    const { t, release } = gatedTransport(200);
    const h = hooks();
    const d = new Downloader(t, () => 'http://h', () => ({ language: 'CN' }), h);
    d.setReporting(false);
    const running = d.download('/x', '/tmp/a');
    release();
    await running;
    expect(h.events).toEqual([]);
  });

  it.each([
    [50, 200, 0, 1000, ['25.00', 50, 200, 50]],
    [200, 200, 0, 2000, ['100.00', 200, 200, 100]],
    [1, 3, 0, 1, ['33.33', 1, 3, 1000]],
  ])('progress step %#', (received, total, start, now, expected) => {
    expect(progressStep(received, total, start, now)).toEqual(expected);
  });
});

describe('click guard', () => {
  beforeEach(() => { vi.useFakeTimers(); });
  afterEach(() => { vi.useRealTimers(); });

  it('runs 1.5 s after the first click; clicks meanwhile are ignored; later clicks run again', () => {
    const action = vi.fn();
    const click = clickGuard(action);
    expect(click(1)).toBe(true);
    vi.advanceTimersByTime(CLICK_DELAY_MS - 1);
    expect(click(2)).toBe(false);
    expect(action).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(action).toHaveBeenCalledTimes(1);
    expect(action).toHaveBeenCalledWith(1);
    expect(click(3)).toBe(true);
    vi.advanceTimersByTime(CLICK_DELAY_MS);
    expect(action).toHaveBeenCalledTimes(2);
  });

  it('a failing action does not lock the guard', () => {
    const click = clickGuard(() => { throw new Error('x'); });
    click();
    vi.advanceTimersByTime(CLICK_DELAY_MS);
    expect(click()).toBe(true);
  });
});

describe('download outcome shown to the user', () => {
  it.each([
    [{ ok: true, path: '/a' }, { kind: 'none' }],
    [{ ok: false, error: 'cancel' }, { kind: 'notification', title: 'notice.downloadFailed', text: 'notice.downloadAborted' }],
    [{ ok: false, error: 404 }, { kind: 'notification', title: 'notice.fileMissing', text: 'notice.fileMissingText' }],
    [{ ok: false, error: 'timeout' }, { kind: 'notification', title: 'notice.downloadTimeout', text: 'notice.downloadTimeoutText' }],
    [{ ok: false, error: 500 }, { kind: 'message', text: '500' }],
    [{ ok: false, error: DOWNLOAD_BUSY }, { kind: 'message', text: '文件下载中' }],
    [{ ok: false, error: NETWORK_ERROR }, { kind: 'message', text: NETWORK_ERROR }],
  ] as const)('%o', (outcome, notice) => {
    expect(downloadNotice(outcome as never)).toEqual(notice);
  });
});
