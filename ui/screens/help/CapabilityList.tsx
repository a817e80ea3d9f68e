// Capabilities in sections: by integration for a search, by subcategory for
// one integration.
import { Search } from 'lucide-react';
import type { CapabilityEntry } from '../../core/help/capability';
import { CapabilityCard } from './CapabilityCard';
import { capabilitySections } from './guides';

export interface CapabilityListProps {
  entries: readonly CapabilityEntry[];
  searchMode: boolean;
}

export function CapabilityList({ entries, searchMode }: CapabilityListProps) {
  if (entries.length === 0) {
    return (
      <div className="flex flex-col items-center gap-2 py-12 text-center">
        <Search size={32} className="text-gray-500" aria-hidden />
        <p className="font-semibold text-gray-300">No capabilities match your filters.</p>
        <p className="text-sm text-gray-500">Try adjusting the filters or clearing your search.</p>
      </div>
    );
  }
  return (
    <div className="space-y-6">
      {capabilitySections(entries, searchMode).map((section) => (
        <section key={section.key} aria-label={searchMode ? `${section.heading} search results` : section.heading}>
          <h3 className="mb-2 text-sm font-bold uppercase tracking-wide text-gray-400">
            {section.heading}
            {searchMode && <span className="ml-1 font-normal normal-case text-gray-500">({section.entries.length})</span>}
          </h3>
          <div className="grid grid-cols-1 items-start gap-3 @4xl:grid-cols-2">
            {section.entries.map((entry) => (
              <CapabilityCard key={`${entry.integration}/${entry.id}`} entry={entry} />
            ))}
          </div>
        </section>
      ))}
    </div>
  );
}
