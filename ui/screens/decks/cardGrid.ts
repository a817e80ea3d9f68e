// The card grids follow the width they have (not the window's, of which the sidebar takes a part):
// 2 columns, 3 from medium, 4 from large and 5 from extra-large widths. Inside an `@container`.
export const CARD_GRID = 'grid grid-cols-2 gap-5 @2xl:grid-cols-3 @4xl:grid-cols-4 @6xl:grid-cols-5';
