// The look of the compact inputs and selects of every action form: 0.75 rem
// white text on #3F3F46, a #52525B border that takes the accent on focus.
export const ACTION_INPUT_CLASS =
  'w-full rounded text-xs text-white bg-[#3F3F46] border border-[#52525B] px-2 py-1.5 outline-none focus:outline-none focus:border-accent';
