// Placeholder start page until the application root takes over.
export function FirstPage() {
  return (
    <main className="flex h-screen items-center justify-center bg-neutral-950 text-neutral-100">
      <div className="text-center">
        <h1 className="text-4xl font-bold text-orange-500">Vantel</h1>
        <p className="mt-2 text-neutral-400">Remote Control System</p>
      </div>
    </main>
  );
}
