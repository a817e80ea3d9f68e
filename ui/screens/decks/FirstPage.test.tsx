import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { FirstPage } from './FirstPage';

describe('FirstPage', () => {
  it('names the product', () => {
    render(<FirstPage />);
    expect(screen.getByRole('heading').textContent).toBe('Vantel');
  });
});
