import { describe, expect, it } from 'vitest';
import type { ImportItem, ImportMode } from '../../../../protocol';
import { APPLY_TEXTS, ANALYSIS_TEXTS, countImportWrites, doneLine, exportFileName, importLabel, importOutcome, manifestLine, needsOverwriteConfirm, sentSelections, shortError, type Choices } from './importRules';

const item = (id: string, action: ImportItem['action']): ImportItem => ({ id, name: id, action });

describe('countImportWrites', () => {
  const conflicts = {
    profiles: [item('p-new', 'new'), item('p-same', 'identical'), item('p-diff', 'overwrite')],
    pages: [item('g-diff', 'overwrite'), item('g-bad', 'invalid')],
    buttons: [item('b-new', 'new')],
    contentPacks: [item('c-diff', 'overwrite')],
  };
  it.each<[string, ImportMode, Choices, number]>([
    ['duplicate by default', 'duplicate', {}, 5],
    ['overwrite by default', 'overwrite', {}, 5],
    ['skip by default', 'skip', {}, 2],
    ['skip with one chosen overwrite', 'skip', { 'p-diff': 'overwrite' }, 3],
    ['duplicate with every conflict skipped', 'duplicate', { 'p-diff': 'skip', 'g-diff': 'skip', 'c-diff': 'skip' }, 2],
    ['"default" choices follow the mode', 'skip', { 'p-diff': 'default', 'g-diff': 'duplicate' }, 3],
    ['choices for new, identical and invalid items change nothing', 'skip', { 'p-new': 'skip', 'p-same': 'overwrite', 'g-bad': 'duplicate' }, 2],
  ])('%s', (_n, mode, selections, n) => {
    expect(countImportWrites(conflicts, mode, selections)).toBe(n);
  });

  it('counts missing lists as empty', () => {
    expect(countImportWrites({ profiles: [item('a', 'new')] }, 'skip', {})).toBe(1);
    expect(countImportWrites(undefined, 'skip', {})).toBe(0);
  });
});

describe('the overwrite question and what is sent', () => {
  it.each<[ImportMode, Choices, boolean]>([
    ['duplicate', {}, false],
    ['skip', { a: 'overwrite' }, true],
    ['overwrite', { a: 'skip', b: 'skip' }, true],
    ['skip', { a: 'default', b: 'duplicate' }, false],
  ])('mode %s with %j asks: %s', (mode, selections, asks) => {
    expect(needsOverwriteConfirm(mode, selections)).toBe(asks);
  });

  it('sends only explicit choices', () => {
    expect(JSON.stringify(sentSelections({}))).toBe('{}');
    expect(sentSelections({ a: 'default', b: 'skip', __proto__x: 'overwrite' })).toEqual({ b: 'skip', __proto__x: 'overwrite' });
    expect(Object.keys(sentSelections(JSON.parse('{"__proto__":"skip"}')))).toEqual(['__proto__']);
  });
});

describe('texts', () => {
  it.each([
    [{ vantelVersion: '2.8.3', counts: { profiles: 1, pages: 0, buttons: 2, contentPacks: 1 } }, 'Vantel v2.8.3 • 1 profile, 0 pages, 2 buttons, 1 pack'],
    [{ vantelVersion: '2.8.3', counts: { profiles: 3 } }, 'Vantel v2.8.3 • 3 profiles, 0 pages, 0 buttons, 0 packs'],
    [{ vantelVersion: '2.8.3' }, 'Vantel v2.8.3'],
    [null, null],
  ])('manifest %j reads %j', (manifest, line) => {
    expect(manifestLine(manifest as never)).toBe(line);
  });

  it.each([
    [0, 'Import'],
    [1, 'Import (1 item)'],
    [4, 'Import (4 items)'],
  ])('%d writes label the button %j', (n, label) => {
    expect(importLabel(n)).toBe(label);
  });

  it('cuts an error to 40 characters', () => {
    const long = 'x'.repeat(60);
    expect(shortError(long)).toBe('x'.repeat(40) + '…');
    expect(shortError('x'.repeat(40))).toBe('x'.repeat(40));
  });

  it.each([
    [{ applied: 3 }, 'Imported 3 items.'],
    [{ applied: 1, skipped: 2, duplicated: 1 }, 'Imported 1 item, skipped 2 (already up to date), duplicated 1.'],
    [{ applied: 0, skipped: 0, duplicated: 0 }, 'Imported 0 items.'],
  ])('done %j reads %j', (result, line) => {
    expect(doneLine(result)).toBe(line);
  });

  it.each([
    ['attachment; filename="backup.zip"', 'backup.zip'],
    ['attachment; filename=plain.zip; size=3', 'plain.zip'],
    ['attachment; filename="a"b".zip"', 'ab.zip'],
    [null, 'vantel-export-2026-03-01.zip'],
    ['attachment', 'vantel-export-2026-03-01.zip'],
  ])('Content-Disposition %j saves %s', (header, name) => {
    expect(exportFileName(header, new Date('2026-03-01T23:30:00Z'))).toBe(name);
  });
});

describe('the failure texts of import answers, in their order', () => {
  const ok = { success: true, manifest: {} };
  it.each([
    ['413 with a JSON body', { status: 413, ok: false, json: { error: 'too big' } }, ANALYSIS_TEXTS, 'File is too large (limit 200 MB). Please choose a smaller bundle.'],
    ['413 with a page of text', { status: 413, ok: false, json: undefined }, APPLY_TEXTS, 'File is too large (limit 200 MB).'],
    ['500 with a page of text', { status: 500, ok: false, json: undefined }, ANALYSIS_TEXTS, 'Server returned status 500 with non-JSON body.'],
    ['200 with a page of text', { status: 200, ok: true, json: undefined }, APPLY_TEXTS, 'Server returned status 200 with non-JSON body.'],
    ['400 with an error', { status: 400, ok: false, json: { error: 'The bundle is refused', message: 'm' } }, ANALYSIS_TEXTS, 'The bundle is refused'],
    ['400 with a message', { status: 400, ok: false, json: { message: 'Bad form' } }, APPLY_TEXTS, 'Bad form'],
    ['500 with an empty object', { status: 500, ok: false, json: {} }, ANALYSIS_TEXTS, 'Analysis failed (500).'],
    ['502 with null', { status: 502, ok: false, json: null }, APPLY_TEXTS, 'Import failed (502).'],
    ['200 without success', { status: 200, ok: true, json: { applied: 1 } }, APPLY_TEXTS, 'Import returned an unexpected response.'],
    ['200 with success false and a text', { status: 200, ok: true, json: { success: false, error: 'Nope' } }, ANALYSIS_TEXTS, 'Nope'],
  ])('%s', (_n, answer, texts, error) => {
    expect(importOutcome(answer, texts)).toEqual({ ok: false, error });
  });

  it('passes a successful answer through', () => {
    expect(importOutcome({ status: 200, ok: true, json: ok }, ANALYSIS_TEXTS)).toEqual({ ok: true, body: ok });
  });
});
