import { describe, expect, it } from 'vitest';
import type { RequestName } from '../../../protocol';
import { FakeChannel } from '../../test/fakeChannel';
import { ButtonService } from './ButtonService';
import { PageService } from './PageService';
import { ProfileService } from './ProfileService';

type Call = (s: { profiles: ProfileService; pages: PageService; buttons: ButtonService }) => Promise<unknown>;

const geometry = { button: { id: 'b1' }, position: { x: 1, y: 2 }, size: { width: 3, height: 4 } };

// operation, request sent, payload, field returned on success, fallback text
const table: [string, Call, RequestName, object, string, string | null][] = [
  ['listProfiles', (s) => s.profiles.listProfiles(), 'profile:list', {}, 'profiles', 'Failed to list profiles'],
  ['createProfile', (s) => s.profiles.createProfile({ name: 'N' }), 'profile:create', { name: 'N' }, 'profile', 'Failed to create profile'],
  ['updateProfile', (s) => s.profiles.updateProfile('a', { name: 'N' }), 'profile:update', { profileId: 'a', name: 'N' }, 'profile', 'Failed to update profile'],
  ['deleteProfile', (s) => s.profiles.deleteProfile('a'), 'profile:delete', { profileId: 'a' }, '', 'Failed to delete profile'],
  ['listPages', (s) => s.pages.listPages('a'), 'page:list', { profileId: 'a' }, 'pages', 'Failed to list pages'],
  ['getPage', (s) => s.pages.getPage('p'), 'page:get', { pageId: 'p' }, 'page', 'Failed to get page'],
  ['createPage', (s) => s.pages.createPage({ profileId: 'a', name: 'P' }), 'page:create', { profileId: 'a', name: 'P' }, 'page', 'Failed to create page'],
  ['updatePage', (s) => s.pages.updatePage('p', { name: 'P' }), 'page:update', { pageId: 'p', name: 'P' }, 'page', 'Failed to update page'],
  ['deletePage', (s) => s.pages.deletePage('p'), 'page:delete', { pageId: 'p' }, '', 'Failed to delete page'],
  ['addButton', (s) => s.pages.addButton('p', geometry), 'page:addButton', { pageId: 'p', ...geometry }, 'page', 'Failed to add button to page'],
  ['updateButton (page)', (s) => s.pages.updateButton('p', 'pl', { size: { width: 5, height: 5 } }), 'page:updateButton', { pageId: 'p', placementId: 'pl', size: { width: 5, height: 5 } }, 'page', 'Failed to update button on page'],
  ['removeButton', (s) => s.pages.removeButton('p', 'pl'), 'page:removeButton', { pageId: 'p', placementId: 'pl' }, 'page', 'Failed to remove button from page'],
  ['listButtons', (s) => s.buttons.listButtons('a'), 'button:list', { profileId: 'a' }, 'buttons', 'Failed to list buttons'],
  ['listButtons (no profile)', (s) => s.buttons.listButtons(), 'button:list', {}, 'buttons', 'Failed to list buttons'],
  ['createButton', (s) => s.buttons.createButton({ name: 'B' }), 'button:create', { name: 'B' }, 'button', 'Failed to create button'],
  ['updateButton', (s) => s.buttons.updateButton('b', { name: 'B' }), 'button:update', { buttonId: 'b', name: 'B' }, 'button', 'Failed to update button'],
  ['deleteButton', (s) => s.buttons.deleteButton('b'), 'button:delete', { buttonId: 'b' }, '', 'Failed to delete button'],
  ['testCommand', (s) => s.buttons.testCommand('key_binding', { keyCombo: 'F1' }), 'command:test', { action: 'key_binding', actionConfig: { keyCombo: 'F1' } }, 'result', 'Command test failed'],
];

function services(ch: FakeChannel) {
  return { profiles: new ProfileService(ch), pages: new PageService(ch), buttons: new ButtonService(ch) };
}

describe('backend request services', () => {
  it.each(table)('%s sends its request and returns its field', async (_name, call, event, payload, field) => {
    const value = ['profiles', 'pages', 'buttons'].includes(field) ? [{ marker: 1 }] : { marker: 1 };
    const ch = new FakeChannel().answer(event, { success: true, [field || 'unused']: value });
    const result = await call(services(ch));
    expect(ch.sent).toEqual([{ event, payload }]);
    if (field) expect(result).toEqual(value);
  });

  it.each(table)('%s refused without a reason fails with its fallback text', async (_name, call, event, _p, _f, fallback) => {
    const ch = new FakeChannel().answer(event, { success: false });
    await expect(call(services(ch))).rejects.toThrow(fallback!);
  });

  it('list requests answered without their list give empty lists, a test without a result an empty one', async () => {
    const ch = new FakeChannel()
      .answer('profile:list', { success: true })
      .answer('page:list', { success: true, pages: 'x' })
      .answer('button:list', { success: true })
      .answer('command:test', { success: true });
    const s = services(ch);
    expect(await s.profiles.listProfiles()).toEqual([]);
    expect(await s.pages.listPages('a')).toEqual([]);
    expect(await s.buttons.listButtons()).toEqual([]);
    expect(await s.buttons.testCommand('x', {})).toEqual({});
  });

  it("passes the backend's own text and the acknowledgement along", async () => {
    const ch = new FakeChannel().answer('profile:delete', { success: false, error: 'Profile not found', code: 404 });
    const err = await services(ch).profiles.deleteProfile('a').catch((e) => e);
    expect(err.message).toBe('Profile not found');
    expect(err.response).toMatchObject({ code: 404 });
  });
});
