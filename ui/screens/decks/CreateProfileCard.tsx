import { Plus } from 'lucide-react';

export function CreateProfileCard({ onCreate }: { onCreate: () => void }) {
  return (
    <button
      type="button"
      data-tour="profiles-create"
      onClick={onCreate}
      className="flex min-h-40 flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-edge p-4 text-center transition-colors hover:border-amber-400 hover:bg-surface-raised"
    >
      <Plus size={32} className="text-amber-400" aria-hidden />
      <span className="text-lg font-semibold">Create Profile</span>
      <span className="text-sm text-gray-400">
        <strong className="text-gray-200">Profiles</strong> house <strong className="text-gray-200">Pages</strong>.{' '}
        <strong className="text-gray-200">Pages</strong> are the canvas where you place <strong className="text-gray-200">Buttons</strong>.
      </span>
      <span className="mt-auto text-xs text-gray-500">Click to create</span>
    </button>
  );
}
