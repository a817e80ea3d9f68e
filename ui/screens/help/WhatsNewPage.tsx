// The release history, newest first; every section starts collapsed.
import { Sparkles } from 'lucide-react';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { RELEASE_NOTES, type ReleaseNote } from '../../core/releaseNotes';
import { ReleaseCard } from './ReleaseCard';

export interface WhatsNewPageProps extends ScreenProps {
  releaseNotes?: readonly ReleaseNote[];
}

export function WhatsNewPage({ connectionStatus, releaseNotes = RELEASE_NOTES }: WhatsNewPageProps) {
  return (
    <PageLayout title="What's New" connectionStatus={connectionStatus}>
      <div className="mx-auto max-w-[42rem] space-y-6">
        <header className="flex items-center gap-4">
          <span className="flex h-12 w-12 items-center justify-center rounded-lg bg-amber-500/15">
            <Sparkles size={24} className="text-amber-400" aria-hidden />
          </span>
          <div>
            <h2 className="text-2xl font-bold">What&apos;s New</h2>
            <p className="text-gray-400">Latest features, improvements, and fixes</p>
          </div>
        </header>
        <section aria-label="Release history" className="space-y-5">
          {releaseNotes.map((note, i) => (
            <ReleaseCard key={note.version} version={note.version} date={note.date} sections={note.sections} latest={i === 0} />
          ))}
        </section>
      </div>
    </PageLayout>
  );
}
