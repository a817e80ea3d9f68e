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
    expect((await screen.findByRole('heading')).textContent).toBe('Vantel');
  });
});
