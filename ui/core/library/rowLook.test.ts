import { describe, expect, it } from 'vitest';
import type { Button } from '../records/Button';
import type { Page } from '../records/Page';
import { actionCaption, deleteQuestion, groupPrefix, placementCount, swatchLook } from './rowLook';

const b = (fields: Partial<Button>): Button => ({ id: 'b', ...fields }) as Button;

describe('a library row', () => {
  it.each([
    [{ action: 'key_binding', actionConfig: { keyCombo: 'Ctrl+M' } }, 'Ctrl+M', false],
    [{ action: 'key_binding', actionConfig: { keyCombo: '' } }, 'Key binding', false],
    [{ action: 'key_binding' }, 'Key binding', false],
    [{ action: 'obs_action' }, 'OBS', false],
    [{ action: 'eve_action' }, 'EVE Online', false],
    [{ action: 'set_audio_level' }, 'Audio Level', false],
    [{ action: 'future_action' }, 'future_action', false],
    [{ action: 'hasOwnProperty' }, 'hasOwnProperty', false],
    [{}, 'No action', true],
    [{ action: '' }, 'No action', true],
  ])('captions the action of %j as %j', (fields, text, none) => {
    expect(actionCaption(b(fields as Partial<Button>))).toEqual({ text, none });
  });

  it.each([
    [' Audio ', 'Audio · '],
    ['General', ''],
    [undefined, ''],
  ])('puts the group %j before the caption as %j', (category, prefix) => {
    expect(groupPrefix(b({ category }))).toBe(prefix);
  });

  it.each([
    ['a colour background', { background: { type: 'color', value: '#112233' }, color: '#445566' }, { fill: '#112233', borderRadius: '5px', letter: 'M' }],
    ['its colour', { color: '#445566', shape: 'square' }, { fill: '#445566', borderRadius: '3px' }],
    ['the default colour for none that parses', { color: 'red;}', shape: 'circle' }, { fill: '#3366CC', borderRadius: '50%' }],
    ['any colour CSS takes', { background: { type: 'color', value: 'hsl(120 50% 50% / 0.5)' }, color: 'rebeccapurple' }, { fill: 'hsl(120 50% 50% / 0.5)' }],
    ['its colour under a colour background that is more than a colour', { background: { type: 'color', value: 'url(https://x.example/y)' }, color: 'rgb(1, 2, 3)' }, { fill: 'rgb(1, 2, 3)' }],
    ['a radius of its own, at most 12 px', { cornerRadius: 60 }, { borderRadius: '12px' }],
    ['a small radius', { cornerRadius: 9 }, { borderRadius: '3px' }],
    ['a clip shape', { shape: 'star' }, { borderRadius: '0', letter: null }],
    ['an image', { background: { type: 'image', value: '/assets/buttons/x.png' } }, { image: 'http://localhost:5000/assets/buttons/x.png', letter: null }],
  ])('draws its swatch from %s', (_what, fields, expected) => {
    const look = swatchLook(b({ name: 'mute', ...(fields as Partial<Button>) }));
    expect(look).toMatchObject(expected);
  });

  it('draws the letter in the text colour, white by default, and clips a clip shape', () => {
    expect(swatchLook(b({ name: 'éclair', textColor: '#000000' }))).toMatchObject({ letter: 'É', letterColor: '#000000' });
    expect(swatchLook(b({ name: 'x' })).letterColor).toBe('#FFFFFF');
    expect(swatchLook(b({ name: 'x', textColor: 'red;background:url(https://x.example/t)' })).letterColor).toBe('#FFFFFF');
    expect(swatchLook(b({ shape: 'triangle' })).clipPath).toContain('polygon');
    expect(swatchLook(b({})).letter).toBeNull();
  });

  it('counts the placements holding a button on every page, and asks before deleting it', () => {
    const pages = [
      { id: 'A', buttons: [{ id: 'p1', button: { id: 'm' } }, { id: 'p2', button: { id: 'x' } }, null] },
      { id: 'B', buttons: [{ id: 'p3', button: { id: 'm' } }] },
      { id: 'C' },
    ] as unknown as Page[];
    expect(placementCount(pages, 'm')).toBe(2);
    expect(placementCount(pages, 'none')).toBe(0);
    expect(deleteQuestion('Mute', 2)).toBe('Delete "Mute"? It appears on 2 page placements, which will also be removed.\n\nThis cannot be undone.');
    expect(deleteQuestion('Mute', 1)).toBe('Delete "Mute"? It appears on 1 page placement, which will also be removed.\n\nThis cannot be undone.');
    expect(deleteQuestion('', 0)).toBe('Delete "this button"?\n\nThis cannot be undone.');
  });
});
