import { cleanup, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoutes } from './AppRoot';

afterEach(cleanup);

describe('routes', () => {
  it.each(['/', '/no/such/screen'])('%s loads the home screen', async (path) => {
    render(
      <MemoryRouter initialEntries={[path]}>
        <AppRoutes />
      </MemoryRouter>,
    );
    // The screen is loaded on first visit; give that time on a busy machine.
    expect((await screen.findByRole('heading', {}, { timeout: 10000 })).textContent).toBe('Vantel');
  });
});
