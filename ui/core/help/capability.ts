// What one capability of an integration is, and the small builders the
// catalogue's integration files write their entries with: a run of an
// integration is its subcategories, each holding actions and templates in the
// order the guides list them.

/** The guides' categories, in the order their chips show. */
export const CAPABILITY_CATEGORIES = ['Gaming', 'Streaming', 'Media', 'Social', 'Smart Home', 'Audio', 'Automation', 'Development'] as const;
export type CapabilityCategory = (typeof CAPABILITY_CATEGORIES)[number];

/** Who sets the value: the user from a button, the integration, or both. */
export type CapabilityDirection = 'user_triggered' | 'game_authoritative' | 'bidirectional';
/** A command sent on a press, or a live value for labels, indicators and state bindings. */
export type CapabilityKind = 'action' | 'template';
export type CapabilityDataType = 'string' | 'boolean' | 'number';
export type CapabilityStatus = 'live' | 'coming_soon';

export interface CapabilityEntry {
  integration: string;
  integrationLabel: string;
  category: CapabilityCategory;
  subcategory: string;
  /** Unique within its integration only. */
  id: string;
  name: string;
  /** Its text up to and including the first full stop is the short form. */
  description: string;
  application: string;
  direction: CapabilityDirection;
  kind: CapabilityKind;
  dataType: CapabilityDataType;
  /** "{source.path}" of a template; none when the path is made per item in the button editor. */
  templateKey?: string;
  /** Absent means available. */
  status?: CapabilityStatus;
}

/** An entry as an integration's file writes it; the run adds the integration's own fields. */
export type CapabilityDraft = Pick<CapabilityEntry, 'id' | 'name' | 'description' | 'application' | 'direction' | 'kind' | 'dataType' | 'templateKey'>;

export type CapabilitySection = readonly [subcategory: string, entries: readonly CapabilityDraft[]];

/** A command a button sends; a toggle whose state the integration also reports is "bidirectional". */
export function action(
  id: string,
  name: string,
  dataType: CapabilityDataType,
  description: string,
  application: string,
  direction: 'user_triggered' | 'bidirectional' = 'user_triggered',
): CapabilityDraft {
  return { id, name, description, application, direction, kind: 'action', dataType };
}

/** A live value the integration reports; `templateKey` null when the button editor builds the path. */
export function template(
  id: string,
  name: string,
  dataType: CapabilityDataType,
  templateKey: string | null,
  description: string,
  application: string,
): CapabilityDraft {
  return { id, name, description, application, direction: 'game_authoritative', kind: 'template', dataType, ...(templateKey ? { templateKey } : {}) };
}

/** One run of consecutive entries of an integration, as its file writes it. */
export interface RunSpec {
  integration: string;
  category: CapabilityCategory;
  sections: readonly CapabilitySection[];
}

export interface RunFacts {
  integration: string;
  integrationLabel: string;
  category: CapabilityCategory;
  comingSoon: boolean;
}

/** The entries of one run, in order, each carrying its integration's fields. */
export function runEntries(facts: RunFacts, sections: readonly CapabilitySection[]): CapabilityEntry[] {
  return sections.flatMap(([subcategory, drafts]) =>
    drafts.map(
      (draft): CapabilityEntry => ({
        integration: facts.integration,
        integrationLabel: facts.integrationLabel,
        category: facts.category,
        subcategory,
        ...draft,
        ...(facts.comingSoon ? { status: 'coming_soon' as const } : {}),
      }),
    ),
  );
}

/** Whether an entry can be used now. */
export function isLive(entry: Pick<CapabilityEntry, 'status'>): boolean {
  return entry.status === undefined || entry.status === 'live';
}
