// The newest entry of the release notes, each section cut to its first three items.
import { Link } from 'react-router-dom';
import type { ReleaseNote } from '../../core/releaseNotes';
import { Card } from '../../kit/Card';
import { releaseLook } from '../../kit/releaseLook';

const SHOWN_ITEMS = 3;

export function WhatsNewCard({ note }: { note: ReleaseNote }) {
  return (
    <Card>
      <div className="flex items-baseline justify-between gap-4">
        <h2 className="text-lg font-bold">What&apos;s New in v{note.version}</h2>
        <Link to="/changelog" className="shrink-0 text-sm text-amber-400 hover:underline">
          View all →
        </Link>
      </div>
      <div className="mt-3 space-y-4">
        {note.sections.map((section, i) => {
          const { Icon, iconClass } = releaseLook(section.icon);
          const more = section.items.length - SHOWN_ITEMS;
          return (
            <section key={i}>
              <h3 className={`flex items-center gap-2 text-xs font-semibold uppercase tracking-wider ${iconClass}`}>
                <Icon size={14} aria-hidden />
                {section.category}
              </h3>
              <ul className="mt-2 list-disc space-y-1 pl-5 text-sm text-gray-300">
                {section.items.slice(0, SHOWN_ITEMS).map((item, j) => (
                  <li key={j}>{item}</li>
                ))}
              </ul>
              {more > 0 && <p className="mt-1 pl-5 text-xs text-gray-500">+{more} more</p>}
            </section>
          );
        })}
      </div>
    </Card>
  );
}
