// One profile in the grid: opens on a click, moves when dragged 8 px or more.
import { useSortable } from '@dnd-kit/sortable';
import { FolderOpen, Pencil, Store, Trash2 } from 'lucide-react';
import { useState, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { textField, type Profile } from '../../core/records';
import { ConfirmDialog } from '../../kit/ConfirmDialog';
import { formatCreatedDate } from './cardDates';
import { profilePageCount } from './profileFields';

export interface ProfileCardProps {
  profile: Profile;
  onClick: (profileId: string) => void;
  onEdit: (profile: Profile) => void;
  onDelete: (profileId: string) => void;
  /** Opens the publishing dialog for the profile; without it the card offers no publishing. */
  onPublish?: (profile: Profile) => void;
}

function stop(action: () => void) {
  return (e: MouseEvent) => {
    e.stopPropagation();
    action();
  };
}

export function ProfileCard({ profile, onClick, onEdit, onDelete, onPublish }: ProfileCardProps) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id: profile.id });
  const [confirming, setConfirming] = useState(false);
  const name = textField(profile.name) ?? '';
  const description = textField(profile.description);
  const createdAt = textField(profile.created_at);
  const created = createdAt ? formatCreatedDate(createdAt) : null;
  const moved = transform
    ? `translate3d(${Math.round(transform.x)}px, ${Math.round(transform.y)}px, 0) scaleX(${transform.scaleX}) scaleY(${transform.scaleY})`
    : undefined;

  return (
    <div
      ref={setNodeRef}
      style={{ transform: moved, transition, cursor: isDragging ? 'grabbing' : 'grab', zIndex: isDragging ? 10 : undefined, position: 'relative' }}
      {...attributes}
      {...listeners}
      role="link"
      aria-label={`Open profile ${name}`.trim()}
      data-profile-id={profile.id}
      onClick={() => onClick(profile.id)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') onClick(profile.id);
      }}
      className="flex min-h-40 flex-col rounded-lg border border-edge-subtle bg-surface-raised p-4 shadow-lg transition-colors hover:border-amber-400 focus:outline-none focus-visible:ring-2 focus-visible:ring-amber-400"
    >
      <div className="flex items-center justify-between gap-2">
        <FolderOpen size={22} className="shrink-0 text-amber-400" aria-hidden />
        <div className="flex shrink-0 gap-0.5" onPointerDown={(e) => e.stopPropagation()}>
          {onPublish && (
            <button
              type="button"
              title="Publish to Marketplace"
              aria-label="Publish to Marketplace"
              onClick={stop(() => onPublish(profile))}
              className="rounded p-1.5 text-gray-400 hover:bg-surface-hover hover:text-white"
            >
              <Store size={16} />
            </button>
          )}
          <button type="button" title="Edit profile" aria-label="Edit profile" onClick={stop(() => onEdit(profile))} className="rounded p-1.5 text-gray-400 hover:bg-surface-hover hover:text-white">
            <Pencil size={16} />
          </button>
          <button type="button" title="Delete profile" aria-label="Delete profile" onClick={stop(() => setConfirming(true))} className="rounded p-1.5 text-gray-400 hover:bg-red-500/20 hover:text-red-400">
            <Trash2 size={16} />
          </button>
        </div>
      </div>
      <h3 className="mt-2 truncate text-lg font-semibold" title={name}>
        {name}
      </h3>
      {description ? (
        <p className="truncate text-sm text-gray-400" title={description}>
          {description}
        </p>
      ) : null}
      <div className="mt-auto flex flex-wrap items-end justify-between gap-x-3 gap-y-1 border-t border-edge-subtle pt-3 text-xs text-gray-400">
        <span className="whitespace-nowrap">
          Pages <span className="font-semibold text-gray-200">{profilePageCount(profile)}</span>
        </span>
        {created && (
          <span className="text-right">
            Created <span className="text-gray-300">{created}</span>
          </span>
        )}
      </div>
      {confirming &&
        createPortal(
          // Outside the card (which may move), and its clicks never open the profile.
          <div onClick={(e) => e.stopPropagation()} onPointerDown={(e) => e.stopPropagation()} onKeyDown={(e) => e.stopPropagation()}>
            <ConfirmDialog
              isOpen
              title="Delete Profile"
              message={`Delete "${name}"? This will also delete all its pages.`}
              onConfirm={() => {
                setConfirming(false);
                onDelete(profile.id);
              }}
              onCancel={() => setConfirming(false)}
            />
          </div>,
          document.body,
        )}
    </div>
  );
}
