// The colours of the status tones, as badge, dot and banner classes.
import type { Tone } from '../../core/market/listings';

export const BADGE_CLASS: Record<Tone, string> = {
  green: 'bg-green-600 text-white',
  amber: 'bg-amber-500 text-black',
  blue: 'bg-blue-600 text-white',
  purple: 'bg-purple-600 text-white',
  red: 'bg-red-600 text-white',
  grey: 'bg-gray-600 text-white',
};

export const DOT_CLASS: Record<Tone, string> = {
  green: 'bg-green-500',
  amber: 'bg-amber-400',
  blue: 'bg-blue-500',
  purple: 'bg-purple-500',
  red: 'bg-red-500',
  grey: 'bg-gray-500',
};

export const BANNER_CLASS: Record<Tone, string> = {
  green: 'border-green-500/40 bg-green-500/10 text-green-300',
  amber: 'border-amber-500/40 bg-amber-500/10 text-amber-300',
  blue: 'border-blue-500/40 bg-blue-500/10 text-blue-300',
  purple: 'border-purple-500/40 bg-purple-500/10 text-purple-300',
  red: 'border-red-500/40 bg-red-500/10 text-red-300',
  grey: 'border-gray-500/40 bg-gray-500/10 text-gray-300',
};
