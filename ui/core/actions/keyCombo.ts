// Recording a key from key presses, as a keyboard shortcut's combination
// (modifiers first in the order Ctrl, Shift, Alt, Win, then the key, joined by
// " + ": "Ctrl + Shift + K") or as a macro keystroke's key and modifiers. A
// modifier pressed and let go on its own is a key too ("Win", "win").

/** The parts of a keyboard event the recorder reads. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

const MODIFIER_NAMES: Readonly<Record<string, string>> = {
  Control: 'Ctrl',
  Shift: 'Shift',
  Alt: 'Alt',
  Meta: 'Win',
  AltGraph: 'AltGr',
  CapsLock: 'CapsLock',
};

const ARROWS: Readonly<Record<string, string>> = { ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right' };

export const COMBO_SEPARATOR = ' + ';

export function isModifierKey(key: string): boolean {
  return Object.hasOwn(MODIFIER_NAMES, key);
}

/** The name a key is stored under: "Space", the arrows without "Arrow", single characters upper-cased. */
export function keyName(key: string): string {
  if (key === ' ') return 'Space';
  if (Object.hasOwn(ARROWS, key)) return ARROWS[key];
  // One character, which may be a surrogate pair (an emoji key).
  if ([...key].length === 1) return key.toUpperCase();
  return key;
}

/** A modifier the event's flags say was held, in the order the names are given. */
export type HeldModifier = 'ctrl' | 'shift' | 'alt' | 'win';

export function heldModifiers(press: KeyPress): HeldModifier[] {
  const held: HeldModifier[] = [];
  if (press.ctrlKey) held.push('ctrl');
  if (press.shiftKey) held.push('shift');
  if (press.altKey) held.push('alt');
  if (press.metaKey) held.push('win');
  return held;
}

const HELD_NAMES: Readonly<Record<HeldModifier, string>> = { ctrl: 'Ctrl', shift: 'Shift', alt: 'Alt', win: 'Win' };

/** The combination of a non-modifier key press: the held modifiers from its flags, then the key. */
export function comboOf(press: KeyPress): string {
  return [...heldModifiers(press).map((m) => HELD_NAMES[m]), keyName(press.key)].join(COMBO_SEPARATOR);
}

/** The keys of a stored combination, for its chips; none for an empty one. */
export function comboKeys(combo: unknown): string[] {
  if (typeof combo !== 'string' || combo.trim() === '') return [];
  return combo.split(COMBO_SEPARATOR);
}

/**
 * What a recording caught: a key press with the modifiers held, or a modifier
 * pressed and let go on its own (its browser name: "Control", "Meta"...).
 */
export type RecordedKey = { kind: 'press'; press: KeyPress } | { kind: 'modifier'; key: string };

/**
 * One recording: feed it the window's key presses and releases; each answers
 * what was caught, or null while recording goes on.
 */
export class KeyRecording {
  private remembered: string | null = null;
  /** Another key went down after the remembered modifier. */
  private othersSince = false;

  keyDown(press: KeyPress): RecordedKey | null {
    if (isModifierKey(press.key)) {
      if (this.remembered === null) {
        this.remembered = press.key;
        this.othersSince = false;
      } else if (press.key !== this.remembered) {
        // A held key repeats its press; only another one counts.
        this.othersSince = true;
      }
      return null;
    }
    return { kind: 'press', press };
  }

  keyUp(key: string): RecordedKey | null {
    if (!isModifierKey(key) || this.remembered === null) return null;
    if (key === this.remembered && !this.othersSince) return { kind: 'modifier', key };
    this.remembered = null;
    this.othersSince = false;
    return null;
  }
}

/** A caught key as a combination: "Ctrl + Shift + K", or a modifier alone ("Win"). */
export function comboText(caught: RecordedKey): string {
  return caught.kind === 'press' ? comboOf(caught.press) : MODIFIER_NAMES[caught.key];
}

// A modifier let go on its own, as a keystroke step's key.
const LONE_KEYSTROKE_NAMES: Readonly<Record<string, string>> = {
  Control: 'ctrl',
  Shift: 'shift',
  Alt: 'alt',
  Meta: 'win',
  AltGraph: 'altgr',
  CapsLock: 'CapsLock',
};

/** A keystroke step's key and modifiers: {key "A", modifiers ["ctrl"]}, or {key "shift", modifiers []}. */
export function keystrokeOf(caught: RecordedKey): { key: string; modifiers: HeldModifier[] } {
  if (caught.kind === 'modifier') return { key: LONE_KEYSTROKE_NAMES[caught.key], modifiers: [] };
  return { key: keyName(caught.press.key), modifiers: heldModifiers(caught.press) };
}
