// Every push the backend sends to all connected clients after a change.
import type { ConnectionPushEvents } from './connections';
import type { MacroPushEvents } from './macro';
import type { Button, CapturedWindow, GameStateUpdate, IntegrationStatus, Page, Profile } from './records';

/** A deletion names the record's id in either form. */
export type DeletedId<Camel extends string, Snake extends string> =
  | ({ [K in Camel]: string } & { [K in Snake]?: never })
  | ({ [K in Snake]: string } & { [K in Camel]?: never });

// The status pushes of the integrations are declared in connections.ts,
// the recorded keys of a macro in macro.ts.
export type PushEvents = ConnectionPushEvents & MacroPushEvents & {
  'profile:created': { profile: Profile };
  'profile:updated': { profile: Profile };
  'profile:deleted': DeletedId<'profileId', 'profile_id'>;
  'profile:reordered': { profiles: Profile[] };
  'profile:switch': { profileId: string; pageId?: string };
  'profile:back': Record<string, never> | undefined;
  'page:created': { page: Page };
  'page:updated': { page: Page };
  'page:deleted': DeletedId<'pageId', 'page_id'>;
  'context:switch': { contextTag: string };
  'button:created': { button: Button };
  'button:updated': { button: Button };
  'button:deleted': DeletedId<'buttonId', 'button_id'>;
  'integration:status': IntegrationStatus;
  'integration:all-status': Record<string, IntegrationStatus>;
  'game:state_update': GameStateUpdate;
  'elite:journal_path_missing': { defaultPath?: string | null };
  /** Names the placement whose button changed state (its placement id). */
  'button:toggle': { buttonId: string; stateB: boolean };
  'system:stats': SystemStatsPush;
  /** The backend captured into a preset by itself: the first press of its button while it was empty. */
  'window:preset-captured': { presetId: string; snapshot: CapturedWindow[] };
};

/** The machine's load, pushed now and then; any part may be missing. */
export interface SystemStatsPush {
  cpu?: { load?: number };
  memory?: { usedPercent?: number };
  gpu?: { name?: string; load?: number | null }[];
}

export type PushName = keyof PushEvents;
export type PushPayload<E extends PushName> = PushEvents[E];
