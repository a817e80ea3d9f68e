import { LoaderCircle } from 'lucide-react';
import type { InstallToast } from './AppSession';

const LOOKS: Record<InstallToast['status'], string> = {
  progress: 'bg-zinc-900 border border-amber-500/50 text-white',
  success: 'bg-green-600 text-white',
  error: 'bg-red-600 text-white',
};

export function InstallToastView({ toast }: { toast: InstallToast }) {
  return (
    <div
      role={toast.status === 'error' ? 'alert' : 'status'}
      className={`fixed bottom-4 right-4 z-[80] max-w-sm flex items-center gap-2 rounded-md px-4 py-3 shadow-xl animate-fade-in ${LOOKS[toast.status]}`}
    >
      {toast.status === 'progress' && <LoaderCircle size={16} className="animate-spin shrink-0" />}
      <span className="break-words">{toast.message}</span>
    </div>
  );
}
