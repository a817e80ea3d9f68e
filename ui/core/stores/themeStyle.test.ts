import { describe, expect, it } from 'vitest';
import { ThemeStyle, themeStyleText } from './themeStyle';

describe('a theme on the page', () => {
  it('is one style text of the custom properties that may be applied', () => {
    expect(themeStyleText({ '--accent': '#123456', color: 'red', '--surface-base': 'url(a.png)', '--radius-sm': '2px' })).toBe(
      '--accent: #123456; --radius-sm: 2px;',
    );
  });

  it('replaces the tokens of the theme before, keeps the element\'s other declarations, and skips a theme already there', () => {
    const root = document.createElement('div');
    root.style.setProperty('cursor', 'col-resize', 'important');
    const theme = new ThemeStyle(root);
    theme.apply({ '--accent': '#111111', '--glow-color': '#222222' });
    expect(root.style.getPropertyValue('--accent')).toBe('#111111');
    theme.apply({ '--accent': '#333333' });
    expect(root.style.getPropertyValue('--accent')).toBe('#333333');
    expect(root.style.getPropertyValue('--glow-color')).toBe('');
    expect(root.style.getPropertyValue('cursor')).toBe('col-resize');
    expect(root.style.getPropertyPriority('cursor')).toBe('important');

    root.style.removeProperty('cursor');
    theme.apply({ '--accent': '#333333' });
    expect(root.style.getPropertyValue('cursor')).toBe('');
    expect(root.style.getPropertyValue('--accent')).toBe('#333333');
  });
});
