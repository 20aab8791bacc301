// Account actions run 1.5 s after the click; clicks within those 1.5 s are ignored.
export const CLICK_DELAY_MS = 1500;

export function clickGuard<A extends unknown[]>(action: (...args: A) => unknown, delayMs = CLICK_DELAY_MS) {
  let waiting = false;
  return (...args: A): boolean => {
    if (waiting) return false;
    waiting = true;
    setTimeout(() => {
      waiting = false;
      try {
        const r = action(...args);
        if (r instanceof Promise) r.catch(() => undefined);
      } catch {
        // the action reports its own failures
      }
    }, delayMs);
    return true;
  };
}
