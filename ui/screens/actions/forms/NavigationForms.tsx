// The page and profile navigation actions: a page of this profile to go to,
// and the three that need no configuration.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, Note, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

export function NavigatePageForm({ config, onChange, context }: ActionFormProps) {
  const uid = useId();
  const pages = context.pages;
  if (pages.length === 0) return <Note>Add more pages to this profile first.</Note>;
  const stored = textOf(config.targetPageId);
  // A page that is gone shows the empty choice; the stored id stays until another is chosen.
  const target = pages.some((p) => p.id === stored) ? stored : '';
  return (
    <Field label="Target Page" htmlFor={`${uid}-navigate-page`} hint="When pressed on mobile, switches to the selected page.">
      <select id={`${uid}-navigate-page`} value={target} onChange={(e) => onChange({ targetPageId: e.target.value })} className={ACTION_INPUT_CLASS}>
        <option value="">Select a page...</option>
        {pages.map((p) => (
          <option key={p.id} value={p.id}>
            {typeof p.name === 'string' && p.name !== '' ? p.name : 'Untitled'}
          </option>
        ))}
      </select>
    </Field>
  );
}

const FIXED_TEXTS = {
  navigate_next: 'Navigates to the next page in the profile (by order).',
  navigate_prev: 'Navigates to the previous page in the profile (by order).',
  profile_back: 'Navigates back to the previously active profile. No configuration needed.',
} as const;

export function FixedNavigationForm({ actionType }: ActionFormProps) {
  const text = FIXED_TEXTS[actionType as keyof typeof FIXED_TEXTS];
  return text ? <Note>{text}</Note> : null;
}
