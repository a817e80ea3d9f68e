import { describe, expect, it } from 'vitest';
import { editorKeyAction, isForeignUndo, pageKeyAction, type KeyPress } from './editorKeys';

const element = (tagName: string, isContentEditable = false) => ({ tagName, isContentEditable }) as unknown as EventTarget;
const on = {
  body: element('BODY'),
  input: element('INPUT'),
  textarea: element('TEXTAREA'),
  select: element('SELECT'),
  editable: element('DIV', true),
  button: element('BUTTON'),
};
type Target = keyof typeof on;
const press = (key: string, target: Target, mods: Partial<KeyPress> = {}): KeyPress => ({ key, ctrlKey: false, metaKey: false, target: on[target], ...mods });
const ctrl = { ctrlKey: true };
const meta = { metaKey: true };

describe('the editor keys', () => {
  it.each<[string, KeyPress, ReturnType<typeof editorKeyAction>]>([
    ['Escape clears the selection', press('Escape', 'body'), 'clearSelection'],
    ['Delete asks to remove', press('Delete', 'button'), 'removeSelection'],
    ['Backspace asks to remove', press('Backspace', 'body'), 'removeSelection'],
    ['Delete in the page name field is typing', press('Delete', 'input'), null],
    ['Backspace in a text area is typing', press('Backspace', 'textarea'), null],
    ['Escape in a choice list is the list', press('Escape', 'select'), null],
    ['Delete in a choice list is the list', press('Delete', 'select'), null],
    ['Delete in editable content removes', press('Delete', 'editable'), 'removeSelection'],
    ['Ctrl+A selects all', press('a', 'body', ctrl), 'selectAll'],
    ['Meta+A selects all', press('a', 'body', meta), 'selectAll'],
    ['Ctrl+Shift+A selects all', press('A', 'body', ctrl), 'selectAll'],
    ['Ctrl+C copies', press('c', 'body', ctrl), 'copy'],
    ['Ctrl+V pastes', press('v', 'button', ctrl), 'paste'],
    ['Ctrl+A in a field selects its text', press('a', 'input', ctrl), null],
    ['Ctrl+C in a text area copies its text', press('c', 'textarea', ctrl), null],
    ['Ctrl+V in editable content pastes there', press('v', 'editable', ctrl), null],
    ['Ctrl+A in a choice list still selects all', press('a', 'select', ctrl), 'selectAll'],
    ['A plain "a" does nothing', press('a', 'body'), null],
    ['Ctrl+X does nothing', press('x', 'body', ctrl), null],
  ])('%s', (_case, key, action) => {
    expect(editorKeyAction(key, true)).toBe(action);
  });

  it.each<[string, EventTarget, Partial<KeyPress>, string, boolean]>([
    ['Ctrl+Z on the canvas', on.body, ctrl, 'z', true],
    ['Ctrl+Shift+Z on a button', on.button, { ctrlKey: true }, 'Z', true],
    ['Ctrl+Y on the canvas', on.body, ctrl, 'y', true],
    ['Meta+Z on the canvas', on.body, meta, 'z', true],
    ['Ctrl+Z on a switch-like range', { tagName: 'INPUT', type: 'range' } as unknown as EventTarget, ctrl, 'z', true],
    ['Ctrl+Z on a choice list', on.select, ctrl, 'z', true],
    ['Ctrl+Z in a text field', { tagName: 'INPUT', type: 'text' } as unknown as EventTarget, ctrl, 'z', false],
    ['Ctrl+Z in a number field', { tagName: 'INPUT', type: 'number' } as unknown as EventTarget, ctrl, 'z', false],
    ['Ctrl+Y in a text area', on.textarea, ctrl, 'y', false],
    ['Ctrl+Z in editable content', on.editable, ctrl, 'z', false],
    ['a plain z', on.body, {}, 'z', false],
    ['Ctrl+X', on.body, ctrl, 'x', false],
  ])('%s is kept from the browser undo', (_case, target, mods, key, held) => {
    expect(isForeignUndo({ key, ctrlKey: false, metaKey: false, target, ...mods })).toBe(held);
  });

  it('removes and copies only with something selected; pastes and selects all regardless', () => {
    expect(['Delete', 'Backspace'].map((k) => editorKeyAction(press(k, 'body'), false))).toEqual([null, null]);
    expect(editorKeyAction(press('c', 'body', ctrl), false)).toBeNull();
    expect(editorKeyAction(press('v', 'body', ctrl), false)).toBe('paste');
    expect(editorKeyAction(press('Escape', 'body'), false)).toBe('clearSelection');
  });

  it.each<[string, KeyPress, ReturnType<typeof pageKeyAction>]>([
    ['Page Up', press('PageUp', 'body'), 'previous'],
    ['Page Down', press('PageDown', 'button'), 'next'],
    ['Ctrl+Left', press('ArrowLeft', 'body', ctrl), 'previous'],
    ['Ctrl+Right', press('ArrowRight', 'body', ctrl), 'next'],
    ['Left alone', press('ArrowLeft', 'body'), null],
    ['Meta+Right', press('ArrowRight', 'body', meta), null],
    ['Page Down in a field', press('PageDown', 'input'), null],
    ['Ctrl+Left in a text area', press('ArrowLeft', 'textarea', ctrl), null],
    ['Page Up in a choice list', press('PageUp', 'select'), null],
    ['Page Down in editable content', press('PageDown', 'editable'), 'next'],
  ])('page key: %s', (_case, key, action) => {
    expect(pageKeyAction(key)).toBe(action);
  });
});
