import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ActionCatalog, defaultActionConfig } from '../../../core/actions/catalog';
import { ActionFormHost } from '../../../test/actionFormHost';
import { buildStores, renderWithStores } from '../../../test/renderWithStores';

afterEach(cleanup);

/** Ids used twice, and captions that name no field or one of the other form. */
function crossed(container: HTMLElement): string[] {
  const problems: string[] = [];
  const ids = [...container.querySelectorAll('[id]')].map((el) => el.id);
  for (const id of new Set(ids)) if (ids.filter((x) => x === id).length > 1) problems.push(`id ${id} twice`);
  for (const side of container.querySelectorAll('section')) {
    for (const label of side.querySelectorAll('label[for]')) {
      const target = document.getElementById((label as HTMLLabelElement).htmlFor);
      if (!target || !side.contains(target)) problems.push(`"${label.textContent}" of ${side.getAttribute('aria-label')} names a field outside it`);
    }
  }
  return problems;
}

describe('two forms of one type side by side (State A and B, two macro steps)', () => {
  const types = ActionCatalog.flatMap((g) => g.items.map((i) => i.value));

  it.each(types)('%s: each caption names its own form\'s field', (type) => {
    const sides = (['State A', 'State B'] as const).map((name) => (
      <section key={name} aria-label={name}>
        <ActionFormHost type={type} initial={defaultActionConfig(type)} />
      </section>
    ));
    renderWithStores(<>{sides}</>, { with: buildStores() });
    expect(crossed(document.body)).toEqual([]);
  });

  it('finds a repeated id when there is one', () => {
    const { container } = render(
      <>
        <section aria-label="State A"><label htmlFor="x">URL</label><input id="x" /></section>
        <section aria-label="State B"><label htmlFor="x">URL</label><input id="x" /></section>
      </>,
    );
    expect(crossed(container)).toEqual(['id x twice', '"URL" of State B names a field outside it']);
  });
});
