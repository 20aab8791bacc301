// Version texts: dot-separated numbers, missing parts counted as 0.

export function compareVersions(a: string, b: string): number {
  const parts = (v: string) => v.trim().replace(/^v/i, '').split('.').map((p) => {
    const n = parseInt(p, 10);
    return Number.isFinite(n) ? n : 0;
  });
  const x = parts(a);
  const y = parts(b);
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const d = (x[i] ?? 0) - (y[i] ?? 0);
    if (d !== 0) return d < 0 ? -1 : 1;
  }
  return 0;
}

export const CURRENT_VERSION = '5.5.1';
export const BUILD_TIME = __NORVA_BUILD_TIME__;

// An offered update is shown when it is newer than the running version and is not the version the
// user chose to ignore. The ignored version is the offered one, so a later release shows again.
export function shouldOfferUpdate(offered: string | undefined, current: string, ignored: string | undefined): boolean {
  if (!offered) return false;
  if (compareVersions(offered, current) <= 0) return false;
  return !(ignored && compareVersions(offered, ignored) === 0);
}
