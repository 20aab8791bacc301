// Texts of the positioning solution: message keys of the photo's RTK flag and of a mark row's q.

const SOLUTIONS: Record<string, string> = { '16': 'tools.rtk.single', '34': 'tools.rtk.float', '50': 'tools.rtk.fixed' };

// A photo's `RTK` tag: "16", "34", "50", else none.
export function photoRtkKey(value: unknown): string {
  return SOLUTIONS[String(value ?? '').trim()] ?? 'tools.rtk.none';
}

// A mark row's `q`: 0 none, 16, 34, 50, any other value unknown.
export function markQualityKey(q: unknown): string {
  const n = Number(q);
  if (q === null || q === undefined || q === '' || !Number.isInteger(n)) return 'tools.rtk.unknown';
  if (n === 0) return 'tools.rtk.none';
  return SOLUTIONS[String(n)] ?? 'tools.rtk.unknown';
}
