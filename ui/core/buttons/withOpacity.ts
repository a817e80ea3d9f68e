// A colour at a percentage of its opacity, as CSS.
import { colorChannels } from '../../../schemas';

/**
 * rgba() of the colour with its own alpha times `percent` / 100, the alpha written
 * with three decimals. What is not a colour draws nothing ("transparent").
 */
export function withOpacity(color: string, percent: number): string {
  const c = colorChannels(color);
  if (c === null) return 'transparent';
  const [r, g, b] = [c.r, c.g, c.b].map(Math.round);
  return `rgba(${r}, ${g}, ${b}, ${((c.a * percent) / 100).toFixed(3)})`;
}
