import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Page } from '../../../core/records/Page';
import type { ContentClient, ContentItem } from '../../../core/services/ContentClient';
import type { PageChanges } from '../../../core/services/PageService';
import { deferred } from '../../../test/fakeChannel';
import { flush } from '../../../test/editorFixture';
import { renderWithStores } from '../../../test/renderWithStores';
import { PageSettingsPanel } from './PageSettingsPanel';

type Update = (changes: PageChanges, pageId?: string) => Promise<boolean>;

function fakeContent(packs: Partial<ContentItem>[] = []) {
  return {
    installLocal: vi.fn(async ({ filename }: { filename?: string }) => ({ id: `up-${filename}`, name: 'x', assetPaths: [`backgrounds/up-${filename}/${filename}`], source: 'local-upload' }) as ContentItem),
    listContent: vi.fn(async () => ({ backgrounds: packs as ContentItem[] })),
    getBackgroundUsage: vi.fn(async () => 0),
    deleteContent: vi.fn(async () => {}),
  };
}

interface Setup {
  page?: Partial<Page>;
  content?: ReturnType<typeof fakeContent>;
  /** Whether saves succeed. */
  saves?: boolean;
}

// The panel over a page that takes its own changes, as the editor's optimistic update does.
function setup({ page: fields = {}, content = fakeContent(), saves = true }: Setup = {}) {
  const sent: Array<[PageChanges, string | undefined]> = [];
  function Host() {
    const [page, setPage] = useState<Page>({ id: 'A', profileId: 'p1', name: 'Main', ...fields });
    const update: Update = async (changes, pageId) => {
      sent.push([changes, pageId]);
      if (saves) setPage((p) => ({ ...p, ...changes }));
      return saves;
    };
    return <PageSettingsPanel page={page} profileId="p1" buttons={[]} onUpdatePage={update} library={{ place() {}, addCentred() {}, focus() {} }} storage={null} />;
  }
  renderWithStores(<Host />, { services: { contentClient: content as unknown as ContentClient } });
  return { sent, content, changes: () => sent.map(([c]) => c) };
}

const section = () => screen.getByRole('region', { name: 'Page Settings' });
const chooser = () => screen.getByLabelText('Background image file') as HTMLInputElement;
const pickFile = (file?: File) => act(async () => void fireEvent.change(chooser(), { target: { files: file ? [file] : [] } }));
const png = (name = 'sky.png') => new File([new Uint8Array([137, 80, 78, 71])], name, { type: 'image/png' });

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the page settings', () => {
  it('shows nothing without a page', () => {
    const { container } = renderWithStores(
      <PageSettingsPanel page={null} profileId="p1" buttons={[]} onUpdatePage={async () => true} library={{ place() {}, addCentred() {}, focus() {} }} />,
    );
    expect(container.textContent).toBe('');
  });

  it.each<[string, () => void, PageChanges]>([
    ['the name', () => fireEvent.change(screen.getByRole('textbox', { name: 'Page name' }), { target: { value: 'Scenes' } }), { name: 'Scenes' }],
    ['a page colour, with a colour background', () => fireEvent.change(screen.getByLabelText('Page color'), { target: { value: '#112233' } }), { color: '#112233', background: { type: 'color', value: '#112233' } }],
    ['the grid line colour', () => fireEvent.change(screen.getByLabelText('Grid line color'), { target: { value: '#ff0000' } }), { gridColor: '#ff0000' }],
    ['the grid opacity, whole', () => fireEvent.change(screen.getByRole('slider', { name: 'Grid line opacity' }), { target: { value: '42' } }), { gridOpacity: 42 }],
    ['the image blur', () => fireEvent.change(screen.getByRole('slider', { name: 'Page background image blur' }), { target: { value: '7' } }), { imageBlur: 7 }],
    ['the inner shadow', () => fireEvent.click(screen.getByRole('switch', { name: 'Inner shadow off' })), { innerShadow: true }],
    ['the orientation', () => fireEvent.click(screen.getByRole('button', { name: 'Portrait' })), { aspectRatio: 'vertical' }],
    ['the target device', () => fireEvent.change(screen.getByRole('combobox'), { target: { value: 'ipad-pro-11' } }), { aspectPreset: 'ipad-pro-11' }],
    ['the orientation lock', () => fireEvent.click(screen.getByRole('checkbox', { name: 'Lock Orientation' })), { lockOrientation: true }],
  ])('sends %s', async (_what, change, changes) => {
    const { changes: sent } = setup();
    change();
    await flush();
    expect(sent()).toEqual([changes]);
  });

  it('shows the defaults of a page that sets none', () => {
    setup();
    expect(within(section()).getByText('#5588FF')).toBeTruthy();
    expect(within(section()).getByText('#ffffff')).toBeTruthy();
    expect((screen.getByRole('slider', { name: 'Grid line opacity' }) as HTMLInputElement).value).toBe('20');
    expect(screen.getByRole('button', { name: 'Landscape' }).getAttribute('aria-pressed')).toBe('true');
    expect((screen.getByRole('combobox') as HTMLSelectElement).value).toBe('generic');
    expect((screen.getByRole('spinbutton', { name: 'Cols' }) as HTMLInputElement).value).toBe('10');
  });

  it('shows the shadow fields only while the inner shadow is on, and sends what they change', async () => {
    const { changes } = setup({ page: { innerShadow: true } });
    fireEvent.change(screen.getByRole('slider', { name: 'Page inner shadow blur' }), { target: { value: '9' } });
    fireEvent.change(screen.getByRole('slider', { name: 'Page inner shadow spread' }), { target: { value: '30' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Shadow Color' }), { target: { value: '#123456' } });
    fireEvent.click(screen.getByRole('switch', { name: 'Inner shadow on' }));
    await flush();
    expect(changes()).toEqual([{ innerShadowBlur: 9 }, { innerShadowSpread: 30 }, { innerShadowColor: '#123456' }, { innerShadow: false }]);
    expect(screen.queryByRole('slider', { name: 'Page inner shadow blur' })).toBeNull();
  });

  it('sends a grid size only for a whole number from 2 to 20, with the other size kept', async () => {
    const { changes } = setup({ page: { layout: { rows: 6, columns: 8 } } });
    const cols = screen.getByRole('spinbutton', { name: 'Cols' });
    cols.focus();
    for (const value of ['25', '1', '', '12']) fireEvent.change(cols, { target: { value } });
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Rows' }), { target: { value: '3' } });
    await flush();
    expect(changes()).toEqual([{ layout: { rows: 6, columns: 12 } }, { layout: { rows: 3, columns: 12 } }]);
  });

  it('sends a name only while it is neither empty nor over 100 characters, says why, and shows the saved name again on leaving', async () => {
    const { changes } = setup();
    const name = screen.getByRole('textbox', { name: 'Page name' }) as HTMLInputElement;
    name.focus();
    for (const value of ['', '   ', 'x'.repeat(101), ' Scenes ']) fireEvent.change(name, { target: { value } });
    await flush();
    expect(changes()).toEqual([{ name: 'Scenes' }]);

    fireEvent.change(name, { target: { value: 'y'.repeat(101) } });
    expect(screen.getByRole('alert').textContent).toBe('Up to 100 characters: this has 101.');
    fireEvent.blur(name);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(name.value).toBe('Scenes');
    expect(changes()).toEqual([{ name: 'Scenes' }]);
  });

  it('hides "Page Color" while an image background is set, and shows it again once it is removed', async () => {
    const { changes } = setup({ page: { background: { type: 'url', value: 'backgrounds/p1/a.jpg' } } });
    expect(screen.queryByLabelText('Page color')).toBeNull();
    expect((screen.getByRole('img', { name: 'Background preview' }) as HTMLImageElement).src).toBe('http://localhost:5000/content/backgrounds/p1/a.jpg');
    expect(screen.queryByRole('button', { name: 'Browse installed background packs' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Remove background' }));
    await flush();
    expect(changes()).toEqual([{ background: null }]);
    expect(screen.getByLabelText('Page color')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Upload image or GIF as background' })).toBeTruthy();
  });
});

describe('uploading a background', () => {
  it('offers one image file of the background types, and a cancelled chooser leaves no error and no busy state', async () => {
    const { content } = setup();
    expect(chooser().accept).toBe('.gif,.png,.jpg,.jpeg,.webp');
    expect(chooser().multiple).toBe(false);
    const click = vi.spyOn(chooser(), 'click');
    fireEvent.click(screen.getByRole('button', { name: 'Upload image or GIF as background' }));
    expect(click).toHaveBeenCalled();
    await pickFile();
    expect(content.installLocal).not.toHaveBeenCalled();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('button', { name: 'Upload image or GIF as background' }).textContent).toBe('Upload');
  });

  it('installs the image as a background pack and shows it as the page background, busy meanwhile', async () => {
    const content = fakeContent();
    const held = deferred<ContentItem>();
    content.installLocal.mockReturnValueOnce(held.promise);
    const { sent } = setup({ content });
    await pickFile(png('night sky.png'));
    const upload = screen.getByRole('button', { name: 'Upload image or GIF as background' });
    expect(upload.textContent).toBe('Uploading…');
    expect((upload as HTMLButtonElement).disabled).toBe(true);
    expect(content.installLocal).toHaveBeenCalledWith({ type: 'backgrounds', filename: 'night sky.png', fileBase64: 'iVBORw==' });
    await act(async () => held.resolve({ id: 'n', name: 'night sky', assetPaths: ['backgrounds/n/night sky.png'] }));
    await flush();
    expect(sent).toEqual([[{ background: { type: 'url', value: 'backgrounds/n/night sky.png' } }, 'A']]);
    expect(screen.getByRole('button', { name: 'Replace background with uploaded image' }).textContent).toBe('Replace');
  });

  it('refuses a file over 150 MB by its size without reading it, and the error stays until dismissed', async () => {
    const { content } = setup();
    const huge = png();
    Object.defineProperty(huge, 'size', { value: 2 * 1024 ** 3 });
    huge.slice = () => {
      throw new Error('the file was read');
    };
    await pickFile(huge);
    expect(screen.getByRole('alert').textContent).toContain('File is too large (2048.0 MB). Maximum is 150 MB.');
    expect(content.installLocal).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss error' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows why an install failed, "Upload failed" when it says nothing, and clears it when the next upload starts', async () => {
    const content = fakeContent();
    const { sent } = setup({ content });
    content.installLocal.mockRejectedValueOnce(Object.assign(new Error('Already installed as "Sky"'), { alreadyInstalled: true }));
    await pickFile(png());
    await flush();
    expect(screen.getByRole('alert').textContent).toContain('Already installed as "Sky"');
    content.installLocal.mockRejectedValueOnce({});
    await pickFile(png());
    await flush();
    expect(screen.getByRole('alert').textContent).toContain('Upload failed');
    fireEvent.click(screen.getByRole('button', { name: 'Upload image or GIF as background' }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(sent).toEqual([]);
  });

  it.each([
    [true, true],
    [false, false],
  ])('replacing an uploaded background removes its pack once saved (saved: %s)', async (saves, removed) => {
    const content = fakeContent([{ id: 'old', source: 'local-upload' }]);
    setup({ content, saves, page: { background: { type: 'url', value: 'backgrounds/old/first.png' } } });
    await pickFile(png('second.png'));
    await flush();
    await flush();
    expect(content.deleteContent).toHaveBeenCalledTimes(removed ? 1 : 0);
    if (removed) {
      expect(content.getBackgroundUsage).toHaveBeenCalledWith('old');
      expect(content.deleteContent).toHaveBeenCalledWith('backgrounds', 'old');
    }
  });
});

describe('browsing installed backgrounds', () => {
  const packs = [
    { id: 'sky', name: 'Blue Sky', author: 'Ana', tags: ['day'], assetPaths: ['http://localhost:5000/content/backgrounds/sky/a.jpg'] },
    { id: 'sea', name: 'Sea', tags: ['calm'], assetPaths: ['backgrounds/sea/b.png'] },
    { id: 'none', name: 'Empty pack', tags: [], assetPaths: [] },
  ];
  const picker = () => screen.getByRole('dialog', { name: 'Pick a background' });

  it('lists the packs once loaded, searches them by name and tag, and sets the chosen pack as a content path', async () => {
    const content = fakeContent(packs);
    const held = deferred<{ backgrounds: ContentItem[] }>();
    content.listContent.mockReturnValueOnce(held.promise);
    const { changes } = setup({ content });
    fireEvent.click(screen.getByRole('button', { name: 'Browse installed background packs' }));
    expect(within(picker()).getByText('Loading backgrounds…')).toBeTruthy();
    expect(within(picker()).getByRole('heading').textContent).toBe('Choose Background');
    await act(async () => held.resolve({ backgrounds: packs as ContentItem[] }));
    const search = within(picker()).getByRole('textbox', { name: 'Search background packs' });
    expect(document.activeElement).toBe(search);
    expect(within(picker()).getByText('by Ana')).toBeTruthy();
    fireEvent.change(search, { target: { value: 'CALM' } });
    expect(within(picker()).getAllByRole('button', { name: /^Select background/ }).map((b) => b.getAttribute('aria-label'))).toEqual(['Select background: Sea']);
    fireEvent.change(search, { target: { value: 'night' } });
    expect(within(picker()).getByText('No backgrounds match "night"')).toBeTruthy();
    fireEvent.change(search, { target: { value: '' } });
    // A pack without images does nothing.
    fireEvent.click(within(picker()).getByRole('button', { name: 'Select background: Empty pack' }));
    expect(picker()).toBeTruthy();
    fireEvent.click(within(picker()).getByRole('button', { name: 'Select background: Blue Sky' }));
    await flush();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(changes()).toEqual([{ background: { type: 'url', value: 'backgrounds/sky/a.jpg' } }]);

    // Loaded once; opened again with the search cleared, closed with Escape.
    fireEvent.click(screen.getByRole('button', { name: 'Remove background' }));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Browse installed background packs' }));
    expect((within(picker()).getByRole('textbox', { name: 'Search background packs' }) as HTMLInputElement).value).toBe('');
    expect(content.listContent).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('says that none are installed, and why on the console when the list failed, with a way to the marketplace', async () => {
    const content = fakeContent();
    content.listContent.mockRejectedValueOnce(new Error('Unable to reach desktop backend'));
    setup({ content });
    fireEvent.click(screen.getByRole('button', { name: 'Browse installed background packs' }));
    await flush();
    expect(within(picker()).getByText('No backgrounds installed.')).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith('Failed to load backgrounds:', expect.any(Error));
    const open = vi.spyOn(globalThis, 'open').mockImplementation(() => null);
    fireEvent.click(within(picker()).getByRole('button', { name: 'Browse marketplace to install backgrounds' }));
    expect(open).toHaveBeenCalledWith('https://marketplace.vantel.example', '_blank', 'noopener,noreferrer');
    fireEvent.click(within(picker()).getByRole('button', { name: 'Close background picker' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
