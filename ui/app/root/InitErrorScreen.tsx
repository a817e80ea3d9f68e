export function InitErrorScreen({ error, onReload }: { error: string; onReload: () => void }) {
  return (
    <div role="alert" className="fixed inset-0 z-40 flex items-center justify-center bg-black/70 p-6">
      <div className="w-full max-w-lg bg-surface-raised border border-red-500/40 rounded-lg shadow-xl p-6">
        <h2 className="text-xl font-bold text-red-400">Initialization Error</h2>
        <p className="mt-3 text-gray-200 break-words">{error}</p>
        <p className="mt-2 text-sm text-gray-400">The application will continue to load, but some features may not work properly.</p>
        <div className="mt-5 flex justify-end">
          <button type="button" onClick={onReload} className="px-4 py-2 rounded-[0.25rem] bg-accent hover:bg-accent-hover text-white">
            Reload Application
          </button>
        </div>
      </div>
    </div>
  );
}
