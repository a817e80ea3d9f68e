// A "#RRGGBB" or "#RRGGBBAA" colour at a percentage of its opacity, as CSS.
import { isHexColor } from './hexColor';

/**
 * rgba() of the colour with its own alpha (when it has one) times `percent` /
 * 100, the alpha written with three decimals. Anything that is not a hex colour
 * of 6 or 8 digits comes back unchanged.
 */
export function withOpacity(color: string, percent: number): string {
  if (!isHexColor(color)) return color;
  const pair = (i: number) => parseInt(color.slice(1 + 2 * i, 3 + 2 * i), 16);
  const own = color.length === 9 ? pair(3) / 255 : 1;
  return `rgba(${pair(0)}, ${pair(1)}, ${pair(2)}, ${((own * percent) / 100).toFixed(3)})`;
}
