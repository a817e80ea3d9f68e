// An HTTP request the button fires. Headers are kept as typed; the body is
// shown only for methods that carry one, and stays stored for the others.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, Note, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

const METHODS = ['GET', 'POST', 'PUT', 'PATCH', 'DELETE'];
const WITH_BODY = new Set(['POST', 'PUT', 'PATCH']);

export function WebhookForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  const method = textOf(config.method) || 'POST';
  return (
    <div className="flex flex-col gap-3">
      <Note>Fires an HTTP request when this button is pressed.</Note>
      <Field label={<>URL <span className="text-gray-500">(required)</span></>} htmlFor={`${uid}-webhook-url`}>
        <input
          id={`${uid}-webhook-url`}
          type="url"
          value={textOf(config.url)}
          placeholder="https://example.com/webhook"
          onChange={(e) => onChange({ url: e.target.value })}
          className={ACTION_INPUT_CLASS}
        />
      </Field>
      <Field label="Method" htmlFor={`${uid}-webhook-method`}>
        <select id={`${uid}-webhook-method`} value={method} onChange={(e) => onChange({ method: e.target.value })} className={ACTION_INPUT_CLASS}>
          {!METHODS.includes(method) && <option value={method}>{method}</option>}
          {METHODS.map((m) => (
            <option key={m} value={m}>
              {m}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Headers (JSON)" htmlFor={`${uid}-webhook-headers`}>
        <textarea
          id={`${uid}-webhook-headers`}
          rows={3}
          value={textOf(config.headers)}
          placeholder='{"Content-Type":"application/json"}'
          onChange={(e) => onChange({ headers: e.target.value })}
          className={`${ACTION_INPUT_CLASS} font-mono`}
        />
      </Field>
      {WITH_BODY.has(method) && (
        <Field label="Body" htmlFor={`${uid}-webhook-body`}>
          <textarea
            id={`${uid}-webhook-body`}
            rows={3}
            value={textOf(config.body)}
            placeholder='{"key": "value"}'
            onChange={(e) => onChange({ body: e.target.value })}
            className={`${ACTION_INPUT_CLASS} font-mono`}
          />
        </Field>
      )}
    </div>
  );
}
