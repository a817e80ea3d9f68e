// Puts a theme on an element (the document's root) as one style text, in one
// step: setting each token on its own costs more with every token already there.
// Only custom properties whose values fetch nothing go in; the element's other
// inline declarations (a cursor held during a drag) stay as they are.
import type { ThemeTokens } from './theme';
import { safeTokens } from './themeRules';

/** What the theme is put on: an element's inline style. */
export interface ThemeTarget {
  style: Pick<CSSStyleDeclaration, 'cssText' | 'length' | 'item' | 'getPropertyValue' | 'getPropertyPriority'>;
}

/** The declarations of a theme's tokens as one style text. */
export function themeStyleText(tokens: Readonly<ThemeTokens>): string {
  return Object.entries(safeTokens(tokens).kept)
    .map(([name, value]) => `${name}: ${value};`)
    .join(' ');
}

// The element's own declarations that are not custom properties, as style text.
function otherDeclarations(style: ThemeTarget['style']): string {
  const out: string[] = [];
  for (let i = 0; i < style.length; i++) {
    const name = style.item(i);
    if (name.startsWith('--')) continue;
    const important = style.getPropertyPriority(name) ? ' !important' : '';
    out.push(`${name}: ${style.getPropertyValue(name)}${important};`);
  }
  return out.join(' ');
}

/** Applies themes to one element, skipping a theme that is already there. */
export class ThemeStyle {
  private applied: string | null = null;

  constructor(private readonly target: ThemeTarget) {}

  apply(tokens: Readonly<ThemeTokens>): void {
    const text = themeStyleText(tokens);
    if (text === this.applied) return;
    const others = otherDeclarations(this.target.style);
    // A token the new theme leaves out falls back to the stylesheet's default.
    this.target.style.cssText = others ? `${others} ${text}` : text;
    this.applied = text;
  }
}
