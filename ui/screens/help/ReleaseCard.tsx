import type { ReleaseSection as Section } from '../../core/releaseNotes';
import { ReleaseSection } from './ReleaseSection';

export interface ReleaseCardProps {
  version: string;
  date: string;
  sections: Section[];
  latest: boolean;
}

export function ReleaseCard({ version, date, sections, latest }: ReleaseCardProps) {
  return (
    <article aria-label={`Version ${version} release notes`} className="rounded-lg border border-edge-subtle bg-surface-raised p-5 shadow-lg">
      <header className="flex items-start justify-between gap-4">
        <div>
          <h2 className="text-xl font-bold">v{version}</h2>
          <p className="text-xs text-gray-500">{date}</p>
        </div>
        {latest && <span className="rounded-full border border-amber-500 px-2.5 py-0.5 text-xs font-semibold text-amber-400">Latest</span>}
      </header>
      <hr className="my-4 border-edge-subtle" />
      <div className="space-y-2">
        {sections.map((s, i) => (
          <ReleaseSection key={i} category={s.category} icon={s.icon} items={s.items} />
        ))}
      </div>
    </article>
  );
}
