// An address the button opens in the default browser.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

export function OpenUrlForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  return (
    <Field label="URL" htmlFor={`${uid}-open-url`} hint="Opens this URL in your default browser when pressed.">
      <input
        id={`${uid}-open-url`}
        type="url"
        value={textOf(config.url)}
        placeholder="https://example.com"
        onChange={(e) => onChange({ ...config, url: e.target.value })}
        className={ACTION_INPUT_CLASS}
      />
    </Field>
  );
}
