// Version texts of the camera and of the service: numeric comparison of dot-separated parts.

// The numbers of a version text; a part without leading digits (or a missing part) counts 0.
function parts(version: string): number[] {
  return String(version ?? '')
    .trim()
    .split('.')
    .map((p) => {
      const m = /^\s*[vV]?(\d+)/.exec(p);
      return m ? Number(m[1]) : 0;
    });
}

// Negative when a < b, 0 when equal, positive when a > b ("1.0" equals "1.0.0").
export function compareVersions(a: string, b: string): number {
  const x = parts(a);
  const y = parts(b);
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const d = (x[i] ?? 0) - (y[i] ?? 0);
    if (d !== 0) return d;
  }
  return 0;
}

export function isNewer(offered: string, installed: string): boolean {
  return compareVersions(offered, installed) > 0;
}

// The camera's own version text as installed: "0" when empty or "NULL"; a text holding "NorvaElf"
// gives its second blank-separated word without the first character ("NorvaElf V2.3.4" -> "2.3.4").
export function installedCameraVersion(text: unknown): string {
  const value = typeof text === 'string' ? text.trim() : '';
  if (value === '' || value === 'NULL') return '0';
  if (value.includes('NorvaElf')) {
    const word = value.split(/\s+/)[1];
    return word && word.length > 1 ? word.slice(1) : '0';
  }
  return value;
}
