// Answers of the remote service: the envelope's `data` on success, its `msg` on failure.

export const NETWORK_ERROR = '网络异常，请检查您的设备是否联网！';
export const BAD_ANSWER = '服务器应答无法识别';
// Ordinary answers are small records; anything larger is not an answer of the service.
export const MAX_ANSWER_BYTES = 4 * 1024 * 1024;

export type Answer<T = unknown> = { ok: true; data: T } | { ok: false; error: string };

// The program's HTTP operation answers headers as [name, value] pairs; an object is taken too.
export type Headers = readonly (readonly [string, string])[] | Record<string, string>;

export interface RawAnswer {
  status: number;
  headers: Headers;
  body: Uint8Array;
}

// The answer's content type in lower case, '' when absent.
export function contentType(headers: unknown): string {
  const pairs: unknown[] = Array.isArray(headers) ? headers : Object.entries((headers as Record<string, unknown>) ?? {});
  for (const pair of pairs) {
    if (Array.isArray(pair) && String(pair[0]).toLowerCase() === 'content-type') return String(pair[1]).toLowerCase();
  }
  return '';
}

function text(body: Uint8Array): string {
  return new TextDecoder('utf-8').decode(body);
}

function parseEnvelope(body: Uint8Array): Record<string, unknown> | null {
  try {
    const value = JSON.parse(text(body));
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

export function decodeAnswer(raw: RawAnswer | null): Answer {
  if (!raw || !Number.isInteger(raw.status) || raw.status <= 0) return { ok: false, error: NETWORK_ERROR };
  if (!(raw.body instanceof Uint8Array)) return { ok: false, error: BAD_ANSWER };
  if (raw.body.length > MAX_ANSWER_BYTES) return { ok: false, error: BAD_ANSWER };
  const type = contentType(raw.headers);
  if (raw.status >= 200 && raw.status < 400) {
    if (type.includes('text/plain')) return { ok: true, data: text(raw.body) };
    if (type.includes('application/octet-stream') || type.includes('application/zip')) return { ok: true, data: raw.body };
    if (type.includes('multipart/form-data')) return { ok: true, data: text(raw.body) };
    const envelope = parseEnvelope(raw.body);
    if (!envelope) return { ok: false, error: BAD_ANSWER };
    return { ok: true, data: envelope.data ?? null };
  }
  const envelope = parseEnvelope(raw.body);
  const msg = envelope?.msg;
  if (typeof msg === 'string' && msg.length > 0) return { ok: false, error: msg };
  return { ok: false, error: `HTTP ${raw.status}` };
}
