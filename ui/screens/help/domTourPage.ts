// The tour's port onto the real page: targets are the elements with a
// `data-tour` attribute; the route is the window's.
import type { Rect } from './tourLayout';
import type { TourPage } from './TourSession';

function selector(target: string, attribute?: { name: string; value: string }): string {
  const esc = globalThis.CSS?.escape ?? ((s: string) => s.replace(/["\\]/g, '\\$&'));
  const own = `[data-tour="${esc(target)}"]`;
  return attribute ? `${own}[${attribute.name}="${esc(attribute.value)}"]` : own;
}

/** The first element carrying the target that takes up room on screen (a hidden copy does not count). */
function shown(doc: Document, target: string): HTMLElement | null {
  for (const el of doc.querySelectorAll<HTMLElement>(selector(target))) {
    const r = el.getBoundingClientRect();
    if (r.width > 0 || r.height > 0) return el;
  }
  return null;
}

export function domTourPage(doc: Document): TourPage {
  const view = () => doc.defaultView;
  return {
    path: () => view()?.location.pathname ?? '/',
    has: (target, attribute) => doc.querySelector(selector(target, attribute)) !== null,
    measure(target): Rect | null {
      const el = shown(doc, target);
      if (!el) return null;
      const r = el.getBoundingClientRect();
      return { top: r.top, left: r.left, width: r.width, height: r.height };
    },
    clickSettingsTab(key) {
      const tab = doc.querySelector<HTMLElement>(`[data-settings-tab="${key.replace(/["\\]/g, '')}"]`);
      tab?.click();
      return tab !== null;
    },
    centre(target) {
      shown(doc, target)?.scrollIntoView?.({ behavior: 'smooth', block: 'center' });
    },
    modalOpen: () => doc.querySelector('[role="dialog"][aria-modal="true"], [role="alertdialog"][aria-modal="true"]') !== null,
    reveal(target) {
      const el = shown(doc, target);
      const win = view();
      if (!el || !win) return;
      const r = el.getBoundingClientRect();
      if (r.height > win.innerHeight) {
        // Taller than the window: its top edge in view is enough.
        if (r.top < 0 || r.top > win.innerHeight - 40) el.scrollIntoView?.({ block: 'start' });
        return;
      }
      const inside = r.top >= 0 && r.left >= 0 && r.bottom <= win.innerHeight && r.right <= win.innerWidth;
      if (!inside) el.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
    },
  };
}
