// The free-space check of a copy: refused when the needed bytes in GiB reach the free GiB.
export const GIB = 1024 ** 3;

export function spaceRefused(neededBytes: number, freeGb: number): boolean {
  return neededBytes / GIB >= freeGb;
}
