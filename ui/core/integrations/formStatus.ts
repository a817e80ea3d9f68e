// The status line an integration's action form shows: whether what it needs is
// connected, and the hint that leads to the settings while it is not. Each
// integration words its own; these are the shapes and the common case.

/** What the form of an action type is given about its integration, read afresh at every draw. */
export interface FormFacts {
  /** Connection state of each integration the type needs. */
  connected: Readonly<Record<string, boolean>>;
  /** The live lists the type reads (an empty list or map when missing). */
  lists: Readonly<Record<string, unknown>>;
  /** The signed-in account's name the type shows, or null. */
  accountName: string | null;
  githubAuthenticated: boolean;
}

export interface StatusItem {
  connected: boolean;
  text: string;
  /** Red for a missing connection, except VoiceMeeter's, which takes the accent. */
  offTone: 'red' | 'accent';
}

export interface SettingsHint {
  text: string;
  ariaLabel: string;
  /** The integration the settings screen opens. */
  key: string;
}

export interface PanelStatus {
  items: StatusItem[];
  /** Shown at the right of the status line (OBS scenes, Streamer.bot actions). */
  detail: string | null;
  hints: SettingsHint[];
}

export interface NeedsConnection {
  key: string;
  /** The line while connected. */
  on: (facts: FormFacts) => string;
  off: string;
  hint: string;
  aria: string;
  /** Whether it is connected; the connection state of `key` unless given. */
  connected?: (facts: FormFacts) => boolean;
  offTone?: StatusItem['offTone'];
  /** The detail while connected. */
  detail?: (facts: FormFacts) => string | null;
  /** A hint shown while connected (nothing found yet, say). */
  connectedHint?: (facts: FormFacts) => string | null;
}

/** One integration that must be connected: its line, and the hint while it is not. */
export function needsConnection(rule: NeedsConnection): (facts: FormFacts) => PanelStatus {
  return (facts) => {
    const connected = rule.connected ? rule.connected(facts) : !!facts.connected[rule.key];
    const hints: SettingsHint[] = [];
    const hint = connected ? (rule.connectedHint?.(facts) ?? null) : rule.hint;
    if (hint) hints.push({ key: rule.key, text: hint, ariaLabel: rule.aria });
    return {
      items: [{ connected, text: connected ? rule.on(facts) : rule.off, offTone: rule.offTone ?? 'red' }],
      detail: connected ? (rule.detail?.(facts) ?? null) : null,
      hints,
    };
  };
}

/** "Connected as @name" with the account's name, else "Connected". */
export const connectedAs =
  (prefix: string) =>
  (facts: FormFacts): string =>
    facts.accountName ? `Connected${prefix}${facts.accountName}` : 'Connected';

export const fixedText = (text: string) => (): string => text;
