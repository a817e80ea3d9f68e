// The header's tabs of a profile's pages, in sections by page group, between
// the previous and next arrows.
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { Fragment, useEffect, useRef } from 'react';
import { colorOr } from '../../core/buttons/styleColor';
import { textField } from '../../core/records/readField';
import type { Page } from '../../core/records/Page';
import type { Profile } from '../../core/records/Profile';
import { tabSections, type Neighbours } from './pageTabs';

export interface PageTabsProps {
  pages: readonly Page[];
  profile: Profile | null;
  currentPageId: string;
  neighbours: Neighbours;
  onOpen(pageId: string): void;
}

const ARROW = 'shrink-0 rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white disabled:cursor-not-allowed disabled:opacity-30 disabled:hover:bg-transparent';

export function PageTabs({ pages, profile, currentPageId, neighbours, onOpen }: PageTabsProps) {
  const sections = tabSections(pages, profile);
  // The current page's tab is kept in sight when the tabs scroll, as after Page Down.
  const strip = useRef<HTMLDivElement>(null);
  // In the frame to come, not at once: scrolling now would lay out the whole editor before it is drawn.
  useEffect(() => {
    const frame = requestAnimationFrame(() =>
      strip.current?.querySelector('[aria-current="page"]')?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' }),
    );
    return () => cancelAnimationFrame(frame);
  }, [currentPageId]);
  return (
    <nav aria-label="Pages" className="flex min-w-0 items-center gap-1">
      <button
        type="button"
        title="Previous page (Ctrl+←)"
        aria-label="Previous page"
        disabled={!neighbours.previous}
        onClick={() => neighbours.previous && onOpen(neighbours.previous)}
        className={ARROW}
      >
        <ChevronLeft size={16} />
      </button>
      <div ref={strip} className="flex min-w-0 items-center gap-1 overflow-x-auto">
        {sections.map((section, i) => (
          <Fragment key={section.group?.id ?? '__ungrouped__'}>
            {i > 0 && <span role="separator" aria-orientation="vertical" className="mx-1 h-5 shrink-0 border-l border-edge" />}
            {section.group && (
              <span
                aria-label={`Group: ${section.group.name}`}
                title={section.group.name}
                className="flex shrink-0 items-center gap-1 rounded-full bg-surface-sunken px-2 py-0.5 text-[11px] uppercase tracking-wide text-gray-400"
              >
                <span className="h-2 w-2 shrink-0 rounded-full" style={{ backgroundColor: section.group.color }} />
                <span className="max-w-[60px] truncate">{section.group.name}</span>
              </span>
            )}
            {section.pages.map((page) => {
              const current = page.id === currentPageId;
              const name = textField(page.name) || 'Untitled';
              return (
                <button
                  key={page.id}
                  type="button"
                  title={name}
                  aria-current={current ? 'page' : undefined}
                  onClick={() => onOpen(page.id)}
                  className={`flex shrink-0 items-center gap-1.5 rounded px-2 py-1 text-sm transition-colors ${
                    current ? 'bg-amber-500/20 text-white ring-1 ring-amber-500/60' : 'text-gray-400 hover:bg-surface-hover hover:text-white'
                  }`}
                >
                  <span className="h-2 w-2 shrink-0 rounded-full" style={{ backgroundColor: colorOr(page.color, '#3366CC') }} />
                  <span className="max-w-[80px] truncate">{name}</span>
                </button>
              );
            })}
          </Fragment>
        ))}
      </div>
      <button
        type="button"
        title="Next page (Ctrl+→)"
        aria-label="Next page"
        disabled={!neighbours.next}
        onClick={() => neighbours.next && onOpen(neighbours.next)}
        className={ARROW}
      >
        <ChevronRight size={16} />
      </button>
    </nav>
  );
}
