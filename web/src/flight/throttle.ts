// A handler that runs at most once within `ms` of its last run.
export function once<A extends unknown[]>(ms: number, run: (...args: A) => void, now = () => Date.now()): (...args: A) => void {
  let last = -Infinity;
  return (...args: A) => {
    const at = now();
    if (at - last < ms) return;
    last = at;
    run(...args);
  };
}
