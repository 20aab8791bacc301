// The one door to the back end: window.norva, injected by the program into its own pages.
// Everything else in the front end goes through this module (commands, events, channels, plugins).

export interface NorvaEvent<T = unknown> {
  event: string;
  payload: T;
  raw: string;
}

export interface NorvaChannel {
  id: number;
  onmessage: ((message: unknown, raw: string) => void) | null;
  ready: Promise<void>;
  close(): void;
}

export interface NorvaBridge {
  invoke(name: string, args?: unknown): Promise<unknown>;
  invokeRaw(name: string, argsText?: string): Promise<string>;
  listen(event: string, handler: (e: NorvaEvent) => void): () => void;
  emit(event: string, payload?: unknown): Promise<void>;
  Channel: new (onmessage?: (message: unknown, raw: string) => void) => NorvaChannel;
  ready: Promise<string>;
  serviceBase?: string;
  // Route file author text and waypoint icon address, from the build settings.
  routeAuthor?: string;
  routeIcon?: string;
  // Contact data and code image addresses of the contact dialog, from the build settings.
  contact?: string;
  contactCodes?: string;
  // The path the camera configuration workbook is read from.
  configWorkbook?: string;
}

declare global {
  interface Window {
    norva?: NorvaBridge;
  }
}

export class BridgeMissing extends Error {
  constructor() {
    super('the program bridge is not available in this page');
  }
}

function bridge(): NorvaBridge {
  const b = globalThis.window?.norva;
  if (!b) throw new BridgeMissing();
  return b;
}

export function hasBridge(): boolean {
  return Boolean(globalThis.window?.norva);
}

// The back end answers failures as a JSON text (the reason); other rejections are passed through.
export function errorText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  try {
    return JSON.stringify(failure);
  } catch {
    return String(failure);
  }
}

export async function invoke<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T> {
  return (await bridge().invoke(name, args ?? {})) as T;
}

export function listen<T = unknown>(event: string, handler: (payload: T, e: NorvaEvent<T>) => void): () => void {
  return bridge().listen(event, (e) => handler(e.payload as T, e as NorvaEvent<T>));
}

export function emit(event: string, payload?: unknown): Promise<void> {
  return bridge().emit(event, payload);
}

export function channel(onmessage: (message: unknown) => void): NorvaChannel {
  const B = bridge().Channel;
  return new B((message) => onmessage(message));
}

export async function windowLabel(): Promise<string> {
  return bridge().ready;
}

// The remote service base address handed over by the program (one value for the page, the back
// end's firmware download and the updater).
export function serviceBase(): string {
  const base = globalThis.window?.norva?.serviceBase ?? 'http://localhost:8992';
  return base.replace(/\/+$/, '');
}

// Where the program reads the camera configuration workbook from (the page tells the user what to
// supply when a camera has no configuration).
export function configWorkbook(): string {
  return globalThis.window?.norva?.configWorkbook || 'resources/config/norvaConfig.xlsx';
}

// Local files reach the page through the program's stream scheme.
export function streamUrl(path: string): string {
  const normalised = path.replace(/\\/g, '/');
  // The leading "/" of an absolute path is written encoded: addresses relative to the file (the
  // contents of a tile set) then keep it, where an empty first segment would be dropped.
  return 'stream://localhost/' + normalised.split('/').map(encodeURIComponent).join('/').replace(/^\//, '%2F');
}
