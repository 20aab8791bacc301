// The camera disk (mount point) that holds a path: the longest mount point that prefixes it at a
// name boundary.
export function mountHolding(path: string, mounts: string[]): string | undefined {
  let best: string | undefined;
  for (const mount of mounts) {
    if (!mount) continue;
    const withSlash = /[\\/]$/.test(mount) ? mount : `${mount}/`;
    if (path.startsWith(withSlash) && (!best || mount.length > best.length)) best = mount;
  }
  return best;
}
