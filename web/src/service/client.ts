// Requests to the remote account and download service, through the program's HTTP operations.
// Never logs the token, a password or a request body.
import type { HttpHead, HttpRequest } from '../ipc/plugins';
import { decodeAnswer, NETWORK_ERROR, type Answer, type RawAnswer } from './decode';

export const REQUEST_TIMEOUT_MS = 10_000;

export interface Transport {
  fetch(request: HttpRequest): Promise<number>;
  send(rid: number): Promise<HttpHead>;
  readBody(rid: number, options?: { channel?: unknown; saveTo?: string }): Promise<string | null>;
  cancel(rid: number): Promise<unknown>;
}

export interface Identity {
  language: string; // "CN" or "EN"
  token?: string;
}

export interface ServiceRequest {
  path: string; // API path with its query
  method: 'GET' | 'POST';
  json?: unknown;
  headers?: Record<string, string>; // a call with its own headers sends no Authorization
  timeoutMs?: number;
}

export function base64ToBytes(b64: string): Uint8Array {
  const bin = atob(b64);
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

export function requestHeaders(identity: Identity, own?: Record<string, string>): Record<string, string> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json', 'Accept-Language': identity.language };
  if (own) return { ...headers, ...own };
  if (identity.token) headers.Authorization = `Bearer ${identity.token}`;
  return headers;
}

export class ServiceClient {
  constructor(
    private readonly transport: Transport,
    private readonly base: () => string,
    private readonly identity: () => Identity,
  ) {}

  url(path: string): string {
    return this.base() + path;
  }

  async request<T = unknown>(req: ServiceRequest): Promise<Answer<T>> {
    let raw: RawAnswer | null = null;
    try {
      const rid = await this.transport.fetch({
        url: this.url(req.path),
        method: req.method,
        headers: requestHeaders(this.identity(), req.headers),
        ...(req.json !== undefined ? { body: JSON.stringify(req.json) } : {}),
        timeoutMs: req.timeoutMs ?? REQUEST_TIMEOUT_MS,
      });
      const head = await this.transport.send(rid);
      const body = await this.transport.readBody(rid);
      raw = { status: head.status, headers: head.headers ?? {}, body: base64ToBytes(typeof body === 'string' ? body : '') };
    } catch {
      return { ok: false, error: NETWORK_ERROR };
    }
    return decodeAnswer(raw) as Answer<T>;
  }
}
