// Recording a key combination from key presses: modifiers first in the order
// Ctrl, Shift, Alt, Win, then the key, joined by " + " ("Ctrl + Shift + K").
// A modifier pressed and let go on its own is a combination too ("Win").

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

/** The combination of a non-modifier key press: the held modifiers from its flags, then the key. */
export function comboOf(press: KeyPress): string {
  const parts: string[] = [];
  if (press.ctrlKey) parts.push('Ctrl');
  if (press.shiftKey) parts.push('Shift');
  if (press.altKey) parts.push('Alt');
  if (press.metaKey) parts.push('Win');
  parts.push(keyName(press.key));
  return parts.join(COMBO_SEPARATOR);
}

/** The keys of a stored combination, for its chips; none for an empty one. */
export function comboKeys(combo: unknown): string[] {
  if (typeof combo !== 'string' || combo.trim() === '') return [];
  return combo.split(COMBO_SEPARATOR);
}

/**
 * One recording: feed it the window's key presses and releases; each answers
 * the finished combination, or null while recording goes on.
 */
export class KeyComboRecording {
  private remembered: string | null = null;
  /** Another key went down after the remembered modifier. */
  private othersSince = false;

  keyDown(press: KeyPress): string | null {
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
    return comboOf(press);
  }

  keyUp(key: string): string | null {
    if (!isModifierKey(key) || this.remembered === null) return null;
    if (key === this.remembered && !this.othersSince) return MODIFIER_NAMES[key];
    this.remembered = null;
    this.othersSince = false;
    return null;
  }
}
