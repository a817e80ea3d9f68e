// The arithmetic of editing placements: where pasted copies land, where a
// centred button goes, and the bookkeeping of edits that are sent but not yet
// confirmed, so that a later write never carries an older value back.
import type { Position, Size } from '../../core/records/Page';

/** Pasted copies never start past this point, so they stay on the canvas. */
const PASTE_LIMIT = 95;
/** Each further copy of one paste moves this far right and down. */
const PASTE_STEP = 2;
/** Where a copy without a point goes relative to its original. */
const PASTE_OFFSET = 5;
/** The position a copied placement without one counts as. */
const PASTE_FALLBACK = 10;

function coordinate(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/**
 * Where the i-th copy of a paste goes: at the point (canvas menu), or beside its
 * original when there is none, each later copy a little further along.
 */
export function pastePosition(copied: Partial<Position> | null | undefined, index: number, point?: Partial<Position> | null): Position {
  const step = PASTE_STEP * index;
  const place = (base: number) => Math.min(PASTE_LIMIT, base + step);
  if (point) return { x: place(coordinate(point.x, 0)), y: place(coordinate(point.y, 0)) };
  return {
    x: place(coordinate(copied?.x, PASTE_FALLBACK) + PASTE_OFFSET),
    y: place(coordinate(copied?.y, PASTE_FALLBACK) + PASTE_OFFSET),
  };
}

/** The top left corner that centres a button of this size on the canvas. */
export function centredPosition(size: Size): Position {
  return { x: 50 - size.width / 2, y: 50 - size.height / 2 };
}

export type FieldMap = Readonly<Record<string, unknown>>;

/**
 * Edits sent and not yet confirmed, per record (a page, a placement): field ->
 * the value sent last. What is shown and what the next whole-record write
 * carries is the stored record with these laid over it.
 */
export class PendingEdits {
  private readonly byRecord = new Map<string, FieldMap>();

  get(recordId: string): FieldMap | undefined {
    return this.byRecord.get(recordId);
  }

  /** Notes the changes as sent; returns every field now pending for the record. */
  add(recordId: string, changes: FieldMap): FieldMap {
    const next = { ...this.byRecord.get(recordId), ...changes };
    this.byRecord.set(recordId, next);
    return next;
  }

  /**
   * The request that carried `sent` has ended: each field whose pending value is
   * still the one sent is no longer pending; a later edit of it stays.
   */
  settle(recordId: string, sent: FieldMap): void {
    const pending = this.byRecord.get(recordId);
    if (!pending) return;
    const kept = Object.fromEntries(Object.entries(pending).filter(([field, value]) => !(field in sent && sent[field] === value)));
    if (Object.keys(kept).length) this.byRecord.set(recordId, kept);
    else this.byRecord.delete(recordId);
  }

  /** The record with its pending fields laid over it (the same object when none are). */
  apply<R extends object>(recordId: string, record: R): R {
    const pending = this.byRecord.get(recordId);
    return pending ? { ...record, ...pending } : record;
  }

  get size(): number {
    return this.byRecord.size;
  }
}
