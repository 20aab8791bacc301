// Downloads from the service (firmware images and lens packages), one at a time, written straight
// to a file by the program, with progress as `value-updated` events.
import type { Transport, Identity } from './client';
import { requestHeaders } from './client';
import { contentType, NETWORK_ERROR } from './decode';

export const DOWNLOAD_TIMEOUT_MS = 1_800_000;
export const DOWNLOAD_BUSY = '文件下载中';
export const ABORT_REASON = '用户主动取消下载';

export type DownloadOutcome = { ok: true; path: string; contentType?: string } | { ok: false; error: 'cancel' | 'timeout' | number | string };

export interface DownloadHooks {
  makeChannel(onmessage: (message: unknown) => void): unknown;
  emit(event: string, payload?: unknown): void;
}

// [percent text with two decimals, received, total, bytes per second]
export function progressStep(received: number, total: number, startedMs: number, nowMs: number): [string, number, number, number] {
  const seconds = Math.max((nowMs - startedMs) / 1000, 0.001);
  return [((received / total) * 100).toFixed(2), received, total, Math.round(received / seconds)];
}

export class Downloader {
  private running: { rid: number | null; aborted: boolean } | null = null;
  private reporting = true;

  constructor(
    private readonly transport: Transport,
    private readonly base: () => string,
    private readonly identity: () => Identity,
    private readonly hooks: DownloadHooks,
  ) {}

  get busy(): boolean {
    return this.running !== null;
  }

  // "stop-value-updated" ends the reports; the next "cameraInfo" resumes them.
  setReporting(on: boolean): void {
    this.reporting = on;
  }

  // A disconnected camera aborts the running download and tells the back end to stop its own.
  async abort(): Promise<void> {
    const job = this.running;
    this.hooks.emit('abort_download');
    if (!job) return;
    job.aborted = true;
    if (job.rid !== null) await this.transport.cancel(job.rid).catch(() => undefined);
  }

  async download(path: string, saveTo: string): Promise<DownloadOutcome> {
    if (this.running) return { ok: false, error: DOWNLOAD_BUSY };
    const job: { rid: number | null; aborted: boolean } = { rid: null, aborted: false };
    this.running = job;
    try {
      const started = Date.now();
      job.rid = await this.transport.fetch({
        url: this.base() + path,
        method: 'GET',
        headers: requestHeaders(this.identity()),
        timeoutMs: DOWNLOAD_TIMEOUT_MS,
      });
      if (job.aborted) {
        await this.transport.cancel(job.rid).catch(() => undefined);
        return { ok: false, error: 'cancel' };
      }
      const head = await this.transport.send(job.rid);
      if (head.status === 0) return { ok: false, error: 'timeout' };
      if (head.status < 200 || head.status >= 300) {
        await this.transport.cancel(job.rid).catch(() => undefined);
        return { ok: false, error: head.status };
      }
      const channel = this.hooks.makeChannel((message) => {
        if (!this.reporting || !Array.isArray(message)) return;
        const [received, total] = message.map(Number);
        if (Number.isFinite(received) && Number.isFinite(total) && total > 0) {
          this.hooks.emit('value-updated', progressStep(received, total, started, Date.now()));
        }
      });
      await this.transport.readBody(job.rid, { channel, saveTo });
      if (job.aborted) return { ok: false, error: 'cancel' };
      const type = contentType(head.headers);
      return type ? { ok: true, path: saveTo, contentType: type } : { ok: true, path: saveTo };
    } catch (failure) {
      if (job.aborted) return { ok: false, error: 'cancel' };
      const text = String((failure as Error)?.message ?? failure);
      if (/time.?out/i.test(text)) return { ok: false, error: 'timeout' };
      return { ok: false, error: NETWORK_ERROR };
    } finally {
      this.running = null;
    }
  }
}
