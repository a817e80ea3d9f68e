import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { useCallback, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ButtonFields } from '../../../../protocol';
import type { Button } from '../../../core/records/Button';
import type { Placement } from '../../../core/records/Page';
import { AssetUploadClient } from '../../../core/services/AssetUploadClient';
import type { CommandAck } from '../../../core/services/backendChannel';
import { deferred } from '../../../test/fakeChannel';
import { buildStores, renderWithStores } from '../../../test/renderWithStores';
import { BatchLookEditor } from './BatchLookEditor';
import { LookEditor } from './LookEditor';

afterEach(cleanup);

const PACKS = [
  { id: 'game', name: 'Game Icons', author: 'Ana', tags: ['retro'], assetPaths: ['iconpacks/game/sword.png', 'iconpacks/game/my shield.png'] },
  { id: 'one', name: 'Single', tags: [], assetPaths: ['iconpacks/one/a.png'] },
];

interface Options {
  /** Holds the backend's answer to each change until `echo` is called. */
  lagging?: boolean;
  upload?: (file: File) => Promise<string | null>;
  packs?: () => CommandAck | Promise<CommandAck>;
}

function open(initial: Partial<Button>, options: Options = {}) {
  const built = buildStores();
  built.channel.answer('content:list', options.packs ?? (() => ({ success: true, data: { iconpacks: PACKS } })));
  const sent: ButtonFields[] = [];
  const held: ButtonFields[] = [];
  let apply: (c: ButtonFields) => void = () => {};
  function Host() {
    const [button, setButton] = useState({ id: 'b1', name: 'Mute', ...initial } as Button);
    apply = (c) => setButton((b) => ({ ...b, ...c }));
    const updateButton = useCallback((changes: ButtonFields) => {
      sent.push(changes);
      if (options.lagging) held.push(changes);
      else apply(changes);
    }, []);
    return <LookEditor button={button} updateButton={updateButton} />;
  }
  const assetUploads = new AssetUploadClient({ post: vi.fn() }, vi.fn());
  if (options.upload) vi.spyOn(assetUploads, 'uploadButtonImage').mockImplementation(options.upload);
  const view = renderWithStores(<Host />, { with: built, services: { assetUploads } });
  const echo = () => act(() => apply(held.shift()!));
  return { sent, built, view, echo, last: () => sent.at(-1) };
}

const region = (name: string, within_: HTMLElement | Document = document) =>
  within(within_ as HTMLElement).getByRole('region', { name }) as HTMLElement;

function opened(found: HTMLElement): HTMLElement {
  const header = within(found).getAllByRole('button')[0];
  if (header.getAttribute('aria-expanded') === 'false') fireEvent.click(header);
  return found;
}

/** Opens a section of Button A's editor (or of `look`). */
function section(name: string, look = 'Button A'): HTMLElement {
  return opened(region(name, opened(region(look))));
}

describe('toggle mode', () => {
  it('turned on without a B record creates one in red and shows its section; turned off keeps the record', () => {
    const { sent } = open({});
    fireEvent.click(within(region('Toggle')).getByRole('button', { name: 'Toggle' }));
    expect(screen.queryByRole('region', { name: 'Button B — When Toggled' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'On — press swaps entire button to Button B' }));
    expect(sent.at(-1)).toEqual({ toggleMode: true, toggleButtonB: { color: '#CC3333' } });
    expect(screen.getByRole('region', { name: 'Button B — When Toggled' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Off' }));
    expect(sent.at(-1)).toEqual({ toggleMode: false });
    expect(screen.queryByRole('region', { name: 'Button B — When Toggled' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'On — press swaps entire button to Button B' }));
    expect(sent.at(-1)).toEqual({ toggleMode: true });
  });

  it("sends state B's changes as its whole record, and leaves the button's own fields alone", () => {
    const { last } = open({ toggleMode: true, color: '#111111', toggleButtonB: { color: '#CC3333', name: 'Unmute' } });
    const b = section('Image Parameters', 'Button B — When Toggled');
    fireEvent.change(within(b).getByLabelText('Button Color'), { target: { value: '#00FF00' } });
    expect(last()).toEqual({ toggleButtonB: { color: '#00FF00', name: 'Unmute' } });
    const text = section('Effect Parameters', 'Button B — When Toggled');
    fireEvent.click(within(text).getByRole('switch', { name: 'Drop shadow off' }));
    expect(last()).toEqual({ toggleButtonB: { color: '#00FF00', name: 'Unmute', showShadow: true } });
  });
});

describe('the appearance editor', () => {
  it.each([
    ['Solid on a button without a border: 2 px', {}, 'Solid', { borderWidth: 2, glowBorder: false }],
    ['Solid keeps the width a glow had', { glowBorder: true, borderWidth: 4 }, 'Solid', { borderWidth: 4, glowBorder: false }],
    ['None', { borderWidth: 3 }, 'None', { borderWidth: 0, glowBorder: false }],
    ['Glow', { borderWidth: 3 }, 'Glow', { glowBorder: true }],
  ])('border: %s', (_, button, choice, expected) => {
    const { last } = open(button);
    fireEvent.click(within(section('Effect Parameters')).getByRole('button', { name: choice }));
    expect(last()).toEqual(expected);
  });

  it('shows the width, colour and glow fields of the border mode', () => {
    const { last } = open({ glowBorder: true, glowMode: 'pulsing' });
    const effects = section('Effect Parameters');
    expect(within(effects).getByRole('button', { name: 'Glow' }).getAttribute('aria-pressed')).toBe('true');
    expect((within(effects).getByLabelText('Border width') as HTMLInputElement).value).toBe('2');
    expect(within(effects).getByLabelText('Glow Color')).toBeTruthy();
    fireEvent.change(within(effects).getByLabelText('Interval (s)'), { target: { value: '1.5' } });
    expect(last()).toEqual({ glowPulseInterval: 1.5 });
    fireEvent.click(within(effects).getByRole('button', { name: 'Solid' }));
    expect(within(effects).getByLabelText('Border Color')).toBeTruthy();
    expect(within(effects).queryByLabelText('Pulses')).toBeNull();
  });

  it('sends an alignment with its percentage at once and highlights the button at the current percentage', () => {
    const { sent } = open({ textAlignHPercent: 30 });
    const text = section('Text Parameters');
    expect(within(text).getAllByRole('button', { pressed: true }).map((b) => b.getAttribute('aria-label'))).not.toContain('Text align left');
    fireEvent.click(within(text).getByRole('button', { name: 'Text align right' }));
    expect(sent).toEqual([{ textAlign: 'right', textAlignHPercent: 100 }]);
    expect(within(text).getByRole('button', { name: 'Text align right' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.change(within(text).getByLabelText('Vertical text position (0–100%)'), { target: { value: '72.6' } });
    expect(sent.at(-1)).toEqual({ textAlignVPercent: 73 });
  });

  it('keeps what is typed into the label while the changes come back late, and follows the record once left', () => {
    const { sent, echo } = open({ label: '' }, { lagging: true });
    const label = within(section('Text Parameters')).getByLabelText('Button Label') as HTMLTextAreaElement;
    fireEvent.focus(label);
    fireEvent.change(label, { target: { value: 'G' } });
    fireEvent.change(label, { target: { value: 'Go' } });
    echo();
    expect(label.value).toBe('Go');
    fireEvent.change(label, { target: { value: 'Go\nnow' } });
    echo();
    echo();
    expect(label.value).toBe('Go\nnow');
    expect(sent).toEqual([{ label: 'G' }, { label: 'Go' }, { label: 'Go\nnow' }]);
    fireEvent.blur(label);
    expect(label.value).toBe('Go\nnow');
  });

  it('takes the colour alpha from its range and sends only whole colours typed into the hex field', () => {
    const { sent, last } = open({ textColor: '#FF0000' });
    const text = section('Text Parameters');
    fireEvent.change(within(text).getByLabelText('Text Color: Text Alpha'), { target: { value: '50' } });
    expect(last()).toEqual({ textColor: '#FF000080' });
    const hex = within(text).getByLabelText('Text Color') as HTMLInputElement;
    fireEvent.focus(hex);
    fireEvent.change(hex, { target: { value: '#12' } });
    fireEvent.change(hex, { target: { value: '#12x' } });
    expect(hex.value).toBe('#12');
    const before = sent.length;
    fireEvent.blur(hex);
    expect(sent.length).toBe(before);
    expect(hex.value).toBe('#FF0000');
    fireEvent.focus(hex);
    fireEvent.change(hex, { target: { value: '#00ff00' } });
    expect(last()).toEqual({ textColor: '#00ff0080' });
  });

  it('sends the button colour to a colour background as well, in one change set', () => {
    const { last } = open({ color: '#000000', background: { type: 'color', value: '#000000' } });
    fireEvent.change(within(section('Image Parameters')).getByLabelText('Button Color: Color Alpha'), { target: { value: '50' } });
    expect(last()).toEqual({ color: '#00000080', background: { type: 'color', value: '#00000080' } });
  });

  it.each([
    ['emptied and left: the fallback', '20', [''], true, [{ fontSize: 12 }]],
    ['above the range: the maximum at once', '20', ['6', '60'], false, [{ fontSize: 8 }, { fontSize: 48 }]],
    ['below the range: the minimum at once, and nothing more once left', '20', ['5'], true, [{ fontSize: 8 }]],
    ['a number on the way to a longer one', '20', ['1', '16'], true, [{ fontSize: 8 }, { fontSize: 16 }]],
    ['a decimal in a field of whole numbers: its whole part', '20', ['12.7'], true, [{ fontSize: 12 }]],
  ])('the size field %s', (_, start, typed, leave, expected) => {
    const { sent } = open({ fontSize: Number(start) });
    const size = within(section('Text Parameters')).getByLabelText('Size') as HTMLInputElement;
    fireEvent.focus(size);
    for (const text of typed) fireEvent.change(size, { target: { value: text } });
    if (leave) fireEvent.blur(size);
    expect(sent).toEqual(expected);
  });

  it('opens a malformed record with the editor defaults', () => {
    open({ fontSize: 'big' as never, color: 123 as never, cropInset: 'x' as never, background: { type: 'image', value: 7 } as never, shape: 9 as never, label: null as never });
    const text = section('Text Parameters');
    expect((within(text).getByLabelText('Size') as HTMLInputElement).value).toBe('12');
    expect((within(text).getByLabelText('Button Label') as HTMLTextAreaElement).value).toBe('Mute');
    expect((within(section('Image Parameters')).getByLabelText('Button Color') as HTMLInputElement).value).toBe('#3366CC');
    expect(within(section('Button Parameters')).getByRole('button', { name: 'Rounded' }).getAttribute('aria-pressed')).toBe('true');
  });
});

describe('the parameter browser', () => {
  it('inserts a live parameter at the end of the template and stays open until pressed outside', () => {
    const { built, last } = open({ labelTemplate: 'Scene: ' });
    built.stores.gameStateStore.initialize();
    act(() => {
      built.channel.push('game:state_update', { source: 'obs', state: { activeScene: 'Gaming', isStreaming: true } });
      built.channel.push('game:state_update', { source: 'elite', flags: 16842765, fuel: { main: 16 } });
    });
    fireEvent.click(within(section('Text Parameters')).getByRole('button', { name: 'Show available label template patterns' }));
    const browser = screen.getByRole('dialog', { name: 'Available integration parameters' });
    expect(within(browser).getByRole('region', { name: 'OBS parameters' })).toBeTruthy();
    expect(within(browser).getByRole('region', { name: 'Spotify parameters (not connected)' })).toBeTruthy();
    expect(within(browser).queryByRole('button', { name: 'Insert {elite.flags}' })).toBeNull();
    expect(within(browser).getByRole('button', { name: 'Insert {obs.state.isStreaming}' }).textContent).toContain('ON');

    fireEvent.click(within(browser).getByRole('button', { name: 'Insert {obs.state.activeScene}' }));
    expect(last()).toEqual({ labelTemplate: 'Scene: {obs.state.activeScene}' });
    expect(screen.getByRole('dialog', { name: 'Available integration parameters' })).toBeTruthy();

    fireEvent.change(within(browser).getByLabelText('Search integration parameters'), { target: { value: 'zzz' } });
    expect(browser.textContent).toContain('No params match “zzz”');
    fireEvent.click(within(browser).getByRole('button', { name: 'Clear search' }));
    expect(within(browser).getByRole('region', { name: 'OBS parameters' })).toBeTruthy();

    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('dialog', { name: 'Available integration parameters' })).toBeNull();
  });
});

describe('the icon picker', () => {
  it('loads the packs once, finds them by name or tag, and sends the chosen icon as the image', async () => {
    const { built, last } = open({});
    const images = section('Image Parameters');
    fireEvent.click(within(images).getByRole('button', { name: 'Pick icon from installed icon packs' }));
    const dialog = await screen.findByRole('dialog', { name: 'Pick an icon' });
    await within(dialog).findByText('Game Icons');
    expect(dialog.textContent).toContain('2 icons · Ana');
    expect(dialog.textContent).toContain('1 icon');
    fireEvent.change(within(dialog).getByLabelText('Search icon packs'), { target: { value: 'RETRO' } });
    expect(within(dialog).queryByText('Single')).toBeNull();
    fireEvent.change(within(dialog).getByLabelText('Search icon packs'), { target: { value: 'nope' } });
    expect(dialog.textContent).toContain('No icons match "nope"');
    fireEvent.change(within(dialog).getByLabelText('Search icon packs'), { target: { value: '' } });
    fireEvent.click(within(dialog).getByText('Game Icons'));
    expect(within(dialog).getByRole('heading').textContent).toBe('Game Icons');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Select icon my shield.png' }));
    expect(last()).toEqual({ background: { type: 'image', value: 'http://localhost:5000/content/iconpacks/game/my%20shield.png' } });
    expect(screen.queryByRole('dialog', { name: 'Pick an icon' })).toBeNull();

    // Opened again: the list it has, at the list, and no second request.
    fireEvent.click(within(section('Image Parameters')).getByRole('button', { name: 'Pick icon from installed icon packs' }));
    expect(within(screen.getByRole('dialog', { name: 'Pick an icon' })).getByRole('heading').textContent).toBe('Choose Icon Pack');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(built.channel.sentEvents().filter((e) => e === 'content:list')).toHaveLength(1);
  });

  it('shows the buttons as loading while the packs load, and no packs when loading fails', async () => {
    const answer = deferred<CommandAck>();
    open({}, { packs: () => answer.promise });
    const images = section('Image Parameters');
    fireEvent.click(within(images).getByRole('button', { name: 'Pick icon from installed icon packs' }));
    expect(within(images).getByRole('button', { name: 'Pick icon from installed icon packs' }).textContent).toBe('...');
    expect((within(images).getByRole('button', { name: 'Pick icon from installed icon packs' }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => answer.resolve({ error: 'Failed to list content' }));
    expect(screen.getByRole('dialog', { name: 'Pick an icon' }).textContent).toContain('No icon packs installed.');
    expect(within(images).getByRole('button', { name: 'Pick icon from installed icon packs' }).textContent).toBe('Icon Pack');
  });
});

describe('the image upload', () => {
  const file = new File(['x'], 'icon.png', { type: 'image/png' });

  it('shows its busy state and sends the stored path as the image', async () => {
    const stored = deferred<string | null>();
    const { last } = open({}, { upload: () => stored.promise });
    const images = section('Image Parameters');
    fireEvent.change(within(images).getByLabelText('Button image file'), { target: { files: [file] } });
    expect(within(images).getByRole('button', { name: 'Uploading...' })).toBeTruthy();
    await act(async () => stored.resolve('/assets/buttons/abc.png'));
    expect(last()).toEqual({ background: { type: 'image', value: '/assets/buttons/abc.png' } });
    expect(within(images).getByRole('img', { name: 'Button background' }).getAttribute('src')).toBe('http://localhost:5000/assets/buttons/abc.png');
    expect(within(images).getByRole('button', { name: 'Replace' })).toBeTruthy();
    expect(within(images).getByRole('region', { name: 'Image Crop' })).toBeTruthy();
  });

  it('logs why an upload failed and changes nothing', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { sent } = open({}, { upload: async () => Promise.reject(new Error('The image is larger than 10 MB')) });
    const images = section('Image Parameters');
    await act(async () => {
      fireEvent.change(within(images).getByLabelText('Button image file'), { target: { files: [file] } });
    });
    expect(error).toHaveBeenCalledWith('Button image upload error:', expect.objectContaining({ message: 'The image is larger than 10 MB' }));
    expect(within(images).queryByRole('alert')).toBeNull();
    expect(sent).toEqual([]);
    expect(within(images).getByRole('button', { name: 'Upload' })).toBeTruthy();
    error.mockRestore();
  });

  it('lands on the button it was started for when another is chosen meanwhile', async () => {
    const stored = deferred<string | null>();
    const built = buildStores();
    const assetUploads = new AssetUploadClient({ post: vi.fn() }, vi.fn());
    vi.spyOn(assetUploads, 'uploadButtonImage').mockImplementation(() => stored.promise);
    const first = vi.fn();
    const second = vi.fn();
    const view = renderWithStores(<LookEditor button={{ id: 'b1', name: 'One' }} updateButton={first} />, { with: built, services: { assetUploads } });
    fireEvent.change(within(section('Image Parameters')).getByLabelText('Button image file'), { target: { files: [file] } });
    view.rerender(<LookEditor button={{ id: 'b2', name: 'Two' }} updateButton={second} />);
    await act(async () => stored.resolve('/assets/buttons/abc.png'));
    expect(first).toHaveBeenCalledWith({ background: { type: 'image', value: '/assets/buttons/abc.png' } });
    expect(second).not.toHaveBeenCalled();
  });
});

describe('the batch look section', () => {
  const place = (id: string, button: Partial<Button>): Placement => ({
    id,
    button: { id: `lib-${id}`, name: id, ...button } as Button,
    position: { x: 0, y: 0 },
    size: { width: 10, height: 10 },
  });

  it('marks mixed fields, leaves out what is per button, and gives each colour background the new colour', () => {
    const selected = [place('1', { color: '#111111', background: { type: 'color', value: '#111111' } }), place('2', { color: '#222222', background: { type: 'image', value: '/a.png' } })];
    const update = vi.fn();
    const updatePlacement = vi.fn();
    renderWithStores(
      <BatchLookEditor data={{ fontSize: 14 }} mixed={new Set(['color', 'background', 'name'])} update={update} updateBackground={vi.fn()} selected={selected} updatePlacement={updatePlacement} />,
    );
    const open_ = (name: string) => {
      const s = screen.getByRole('region', { name });
      fireEvent.click(within(s).getAllByRole('button')[0]);
      return s;
    };
    const text = open_('Text Parameters');
    expect((within(text).getByLabelText('Button Name') as HTMLInputElement).disabled).toBe(true);
    expect((within(text).getByLabelText('Label Template') as HTMLInputElement).disabled).toBe(true);
    expect(text.textContent).toContain('Button Name(Mixed)');
    expect((within(text).getByLabelText('Size') as HTMLInputElement).value).toBe('14');
    const images = open_('Image Parameters');
    expect(images.textContent).toContain('Button Color(Mixed)');
    expect(within(images).queryByRole('button', { name: 'Upload' })).toBeNull();
    expect(within(images).queryByRole('button', { name: 'Pick icon from installed icon packs' })).toBeNull();
    fireEvent.change(within(images).getByLabelText('Button Color'), { target: { value: '#ABCDEF' } });
    expect(update).toHaveBeenCalledWith({ color: '#ABCDEF' });
    expect(updatePlacement.mock.calls).toEqual([['1', { background: { type: 'color', value: '#ABCDEF' } }]]);
  });
});
