// Switches to another profile, landing on its first page or a chosen one. The
// chosen profile's pages are fetched each time it changes; an answer for a
// profile no longer chosen is dropped.
import { useEffect, useId, useState } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import type { Page } from '../../../core/records/Page';
import { useServices } from '../../../wiring/services';
import { useStores } from '../../../wiring/stores';
import { useStoreVersion } from '../../../wiring/useStore';
import { Field, Hint, Note, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

function usePagesOf(profileId: string): { pages: Page[]; loading: boolean } {
  const { pageService } = useServices();
  const [state, setState] = useState<{ of: string; pages: Page[] } | null>(null);
  useEffect(() => {
    if (profileId === '') return;
    let current = true;
    pageService.listPages(profileId).then(
      (pages) => current && setState({ of: profileId, pages }),
      () => current && setState({ of: profileId, pages: [] }),
    );
    return () => {
      current = false;
    };
  }, [pageService, profileId]);
  const loaded = state?.of === profileId;
  return { pages: loaded ? state.pages : [], loading: profileId !== '' && !loaded };
}

export function SwitchProfileForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  const { profileStore } = useStores();
  useStoreVersion(profileStore);
  const profiles = profileStore.getProfiles();
  const active = profileStore.activeProfile;
  const profileId = textOf(config.profileId);
  const pageId = textOf(config.pageId);
  const { pages, loading } = usePagesOf(profileId);

  if (profiles.length === 0) return <Note>No profiles found. Create a profile first.</Note>;
  return (
    <div className="flex flex-col gap-3">
      <Field label="Target Profile" htmlFor={`${uid}-switch-profile`}>
        <select
          id={`${uid}-switch-profile`}
          aria-label="Select target profile"
          value={profiles.some((p) => p.id === profileId) ? profileId : ''}
          onChange={(e) => onChange({ profileId: e.target.value, pageId: '' })}
          className={ACTION_INPUT_CLASS}
        >
          <option value="">Select a profile...</option>
          {profiles.map((p) => (
            <option key={p.id} value={p.id} className={p.id === active ? 'opacity-50' : undefined}>
              {(typeof p.name === 'string' && p.name !== '' ? p.name : 'Untitled') + (p.id === active ? ' (current)' : '')}
            </option>
          ))}
        </select>
      </Field>
      {profileId !== '' && (
        <Field label="Target Page" htmlFor={`${uid}-switch-profile-page`}>
          <select
            id={`${uid}-switch-profile-page`}
            aria-label="Select target page"
            value={!loading && pages.some((p) => p.id === pageId) ? pageId : ''}
            disabled={loading}
            onChange={(e) => onChange({ ...config, pageId: e.target.value })}
            className={ACTION_INPUT_CLASS}
          >
            {loading ? (
              <option value="">Loading pages...</option>
            ) : (
              <>
                <option value="">Default (first page)</option>
                {pages.map((p) => (
                  <option key={p.id} value={p.id}>
                    {typeof p.name === 'string' && p.name !== '' ? p.name : 'Untitled Page'}
                  </option>
                ))}
              </>
            )}
          </select>
          {!loading && pages.length === 0 && <Hint>No pages in this profile.</Hint>}
        </Field>
      )}
      <Hint>
        Switches the active profile when pressed.{pageId !== '' ? ' Will land on the selected page.' : ' Will land on the default (first) page.'}
      </Hint>
    </div>
  );
}
