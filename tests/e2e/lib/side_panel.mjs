// How the controls of a screen in the side panel (the 360-px `.sidebar`) are laid out and drawn.

// In the page: the controls (buttons, selects, inputs) under `scope`, those that stick out of the
// panel sideways, whether the panel scrolls sideways, and the enabled controls whose text has a
// contrast ratio under 3 against the first opaque background behind it (the floor for controls
// and large text: the blue primary buttons, white on blue at about 3.7, pass; white text on a
// light-grey native button, about 1.1, does not).
export const sidePanelControls = (page, scope) => page.evaluate((scope) => {
  const panel = document.querySelector('.sidebar');
  const box = panel.getBoundingClientRect();
  const controls = [...panel.querySelectorAll(`${scope} button, ${scope} select, ${scope} input`)];
  const name = (c) => `${c.dataset.key ?? c.outerHTML.slice(0, 60)}${c.closest('[data-route-id]') ? ` of ${c.closest('[data-route-id]').dataset.routeId}` : ''}`;
  const rgb = (c) => c.match(/[\d.]+/g).map(Number);
  const luminance = (c) => c.slice(0, 3).map((v) => {
    const s = v / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const backdrop = (e) => {
    for (; e; e = e.parentElement) {
      const c = rgb(getComputedStyle(e).backgroundColor);
      if (c.length === 3 || c[3] > 0.9) return c;
    }
    return [255, 255, 255];
  };
  const contrast = (e) => {
    const [a, b] = [luminance(rgb(getComputedStyle(e).color)), luminance(backdrop(e))];
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  };
  return {
    count: controls.length,
    scrolls: panel.scrollWidth > panel.clientWidth,
    outside: controls.filter((c) => {
      const r = c.getBoundingClientRect();
      return r.width > 0 && (r.left < box.left - 0.5 || r.right > box.left + panel.clientWidth + 0.5);
    }).map(name),
    faint: controls.filter((c) => c.type !== 'checkbox' && !c.disabled && c.getBoundingClientRect().width > 0 && contrast(c) < 3)
      .map((c) => `${name(c)}: ${contrast(c).toFixed(2)}`),
    right: box.left + panel.clientWidth,
  };
}, scope);
