import { describe, expect, it } from 'vitest';
import type { Button } from '../../core/records/Button';
import type { Placement } from '../../core/records/Page';
import { batchValues, commonGeometry, commonValues, geometryEntry, openEdits, panelGeometryEntry, selectionKey, type GeometryField } from './batchValues';

const b = (id: string, fields: Partial<Button>): Button => ({ ...fields, id });

describe('common values of a selection', () => {
  const buttons = [
    b('a', { color: '#AA0000', shape: 'circle', background: { type: 'color', value: '#AA0000' }, glowBorder: true }),
    b('b', { color: '#AA0000', shape: 'circle', background: { type: 'color', value: '#AA0000' } }),
    b('c', { color: '#BB0000', shape: 'circle', background: { value: '#AA0000', type: 'color' } }),
  ];

  it('holds fields equal everywhere, records compared as JSON, and marks the rest mixed', () => {
    const { values, mixed } = commonValues(buttons);
    expect(values.shape).toBe('circle');
    expect([...mixed].sort()).toEqual(['background', 'color', 'glowBorder', 'id']);
  });

  it.each<[string, Record<string, unknown>, Button[], string | null, boolean, string[]]>([
    ['a pending edit shows its value and is not mixed', { color: '#CC0000' }, buttons, '#CC0000', false, ['color']],
    ['an edit every button holds is done', { color: '#CC0000' }, buttons.map((x) => ({ ...x, color: '#CC0000' })), '#CC0000', false, []],
    ['an edit held by some buttons stays', { color: '#AA0000' }, buttons, '#AA0000', false, ['color']],
  ])('%s', (_, pending, held, color, isMixed, open) => {
    const shown = batchValues(held, openEdits(held, pending));
    expect(shown.values.color).toBe(color);
    expect(shown.mixed.has('color')).toBe(isMixed);
    expect(Object.keys(openEdits(held, pending))).toEqual(open);
  });
});

describe('geometry of a selection', () => {
  const p = (id: string, x: number, width: number): Placement => ({ id, button: b(id, {}), position: { x, y: 10 }, size: { width, height: 10 } });

  it('gives a common value with one decimal, or none', () => {
    const list = [p('1', 10, 20), p('2', 10, 25)];
    expect(commonGeometry(list, 'x')).toBe('10.0');
    expect(commonGeometry(list, 'y')).toBe('10.0');
    expect(commonGeometry(list, 'width')).toBeNull();
  });

  it.each<[string, 'x' | 'width', string, number | null]>([
    ['W 150 is limited to 100', 'width', '150', 100],
    ['W 0 is raised to 1', 'width', '0', 1],
    ['X -5 is raised to 0', 'x', '-5', 0],
    ['X 12.34 is kept', 'x', '12.34', 12.34],
    ['an empty entry is ignored', 'x', '', null],
    ['text is ignored', 'x', 'abc', null],
  ])('%s', (_, field, text, expected) => {
    expect(geometryEntry(field, text)).toBe(expected);
  });

  // Batch editor (an unreadable entry is ignored) and one-button panel (it sends the field's lowest value).
  it.each<[string, GeometryField, string, number | null, number]>([
    ['X inside', 'x', '42.5', 42.5, 42.5],
    ['X at its lower edge', 'x', '0', 0, 0],
    ['X at its upper edge', 'x', '99', 99, 99],
    ['X below', 'x', '-3', 0, 0],
    ['X above', 'x', '150', 99, 99],
    ['Y above', 'y', '1e6', 99, 99],
    ['W inside', 'width', '12.5', 12.5, 12.5],
    ['W at its lower edge', 'width', '1', 1, 1],
    ['W at its upper edge', 'width', '100', 100, 100],
    ['W 0', 'width', '0', 1, 1],
    ['W -3', 'width', '-3', 1, 1],
    ['W 5000', 'width', '5000', 100, 100],
    ['H just above', 'height', '100.01', 100, 100],
    ['X empty', 'x', '', null, 0],
    ['W empty', 'width', '  ', null, 1],
    ['H not a number', 'height', 'abc', null, 1],
    ['Y not finite', 'y', 'Infinity', null, 0],
  ])('%s: batch %s, panel %s', (_, field, text, batch, panel) => {
    expect(geometryEntry(field, text)).toBe(batch);
    expect(panelGeometryEntry(field, text)).toBe(panel);
  });

  it('knows a selection by its ids in any order', () => {
    expect(selectionKey([p('2', 0, 1), p('1', 0, 1)])).toBe(selectionKey([p('1', 0, 1), p('2', 0, 1)]));
    expect(selectionKey([p('1', 0, 1)])).not.toBe(selectionKey([p('1', 0, 1), p('2', 0, 1)]));
  });
});
