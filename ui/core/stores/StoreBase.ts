// Base of every UI store: a tiny event emitter plus a loading flag and an
// error text. The only event in use is "change"; views subscribe through
// addChangeListener (or the useStore hook) and read state through getters.

export type StoreListener = (...args: unknown[]) => void;
export type ChangeListener = () => void;

export class StoreBase {
  protected _listeners = new Map<string, StoreListener[]>();
  protected isLoading = false;
  protected error: string | null = null;
  // Bumped on every "change" so views can tell whether their snapshot is stale.
  private _version = 0;

  on(event: string, listener: StoreListener): void {
    const list = this._listeners.get(event);
    if (list) list.push(listener);
    else this._listeners.set(event, [listener]);
  }

  removeListener(event: string, listener: StoreListener): void {
    const list = this._listeners.get(event);
    if (!list) return;
    const kept = list.filter((l) => l !== listener);
    if (kept.length) this._listeners.set(event, kept);
    else this._listeners.delete(event);
  }

  emit(event: string, ...args: unknown[]): void {
    if (event === 'change') this._version++;
    const list = this._listeners.get(event);
    if (!list) return;
    // A copy, so listeners may unsubscribe while being called.
    for (const listener of [...list]) {
      try {
        listener(...args);
      } catch (err) {
        console.error('Store listener error:', err);
      }
    }
  }

  addChangeListener(listener: ChangeListener): () => void {
    this.on('change', listener);
    return () => this.removeListener('change', listener);
  }

  removeChangeListener(listener: ChangeListener): void {
    this.removeListener('change', listener);
  }

  /** Number of "change" events so far; a snapshot key for views. */
  getVersion(): number {
    return this._version;
  }

  setLoading(flag: boolean): void {
    this.isLoading = flag;
    this.emit('change');
  }

  setError(text: string | null): void {
    this.error = text;
    this.emit('change');
  }

  clearError(): void {
    this.error = null;
    this.emit('change');
  }

  getLoading(): boolean {
    return this.isLoading;
  }

  getError(): string | null {
    return this.error;
  }
}
