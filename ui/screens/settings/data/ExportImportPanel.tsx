// Export of the whole configuration as one .zip bundle and its import: the
// backend's analysis, the user's choices per conflict or by default, the script
// buttons the bundle brings (imported only with consent), and the outcome.
import { AlertTriangle, Download, Loader2, Upload } from 'lucide-react';
import { useRef, useState } from 'react';
import { BUNDLE_KINDS, type ImportAnalysis, type ImportChoice, type ImportMode, type ImportResult, type ImportScript } from '../../../../protocol';
import { UiButton } from '../../../kit/UiButton';
import { saveDownload } from '../saveDownload';
import { ConflictGroup } from './ConflictGroup';
import type { DataRequests } from './dataRequests';
import { countImportWrites, counted, doneLine, importLabel, manifestLine, needsOverwriteConfirm, sentSelections, type Choices } from './importRules';
import { InlineNotice, QuestionDialog, type Notice } from './parts';

type PanelState = 'idle' | 'analyzing' | 'confirming' | 'applying' | 'done' | 'error';
type Dialog = null | 'overwrite' | 'scripts';

const GROUP_TITLES: Record<(typeof BUNDLE_KINDS)[number], string> = {
  profiles: 'Profiles',
  pages: 'Pages',
  buttons: 'Buttons',
  contentPacks: 'Content Packs',
};

const MODES: ReadonlyArray<{ value: ImportMode; label: string }> = [
  { value: 'overwrite', label: 'Overwrite' },
  { value: 'skip', label: 'Skip' },
  { value: 'duplicate', label: 'Duplicate' },
];

function messageOf(err: unknown): string | null {
  return err instanceof Error && err.message ? err.message : null;
}

function Busy({ title, detail }: { title: string; detail: string }) {
  return (
    <div role="status" className="flex items-center gap-3 rounded-md border border-edge-subtle bg-surface-sunken px-4 py-3">
      <Loader2 size={18} aria-hidden="true" className="animate-spin text-accent shrink-0" />
      <div className="min-w-0">
        <p className="text-sm text-white">{title}</p>
        <p className="text-xs text-gray-400 truncate">{detail}</p>
      </div>
    </div>
  );
}

function ScriptList({ scripts }: { scripts: readonly ImportScript[] }) {
  return (
    <div className="mt-3 max-h-64 overflow-y-auto space-y-3 rounded-md bg-black/40 border border-edge-subtle p-3">
      {scripts.map((s, i) => (
        <div key={i}>
          <p className="text-sm font-semibold text-white">{s.buttonName || `Button ${i + 1}`}</p>
          <pre className="mt-1 whitespace-pre-wrap break-all font-mono text-xs text-gray-300">{s.script || '(empty)'}</pre>
        </div>
      ))}
    </div>
  );
}

export function ExportImportPanel({ requests }: { requests: DataRequests }) {
  const [state, setState] = useState<PanelState>('idle');
  const [exporting, setExporting] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);
  const [file, setFile] = useState<File | null>(null);
  const [analysis, setAnalysis] = useState<ImportAnalysis | null>(null);
  const [analysisError, setAnalysisError] = useState<string | null>(null);
  const [applyError, setApplyError] = useState<string | null>(null);
  const [defaultMode, setDefaultMode] = useState<ImportMode>('duplicate');
  const [selections, setSelections] = useState<Choices>({});
  const [result, setResult] = useState<ImportResult | null>(null);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [scriptConsent, setScriptConsent] = useState(false);
  const picker = useRef<HTMLInputElement>(null);

  const reset = () => {
    setState('idle');
    setFile(null);
    setAnalysis(null);
    setAnalysisError(null);
    setApplyError(null);
    setSelections({});
    setResult(null);
    setDefaultMode('duplicate');
    setDialog(null);
    setScriptConsent(false);
  };

  const exportBundle = async () => {
    setExporting(true);
    setNotice(null);
    try {
      const { data, fileName } = await requests.exportBundle();
      saveDownload(data, fileName);
      setNotice({ type: 'success', message: 'Bundle exported successfully.' });
    } catch (err) {
      setNotice({ type: 'error', message: messageOf(err) ?? 'Export failed.' });
    } finally {
      setExporting(false);
    }
  };

  const pick = async (input: HTMLInputElement) => {
    const picked = input.files?.[0] ?? null;
    input.value = '';
    if (!picked) return;
    setFile(picked);
    setAnalysis(null);
    setAnalysisError(null);
    setSelections({});
    setScriptConsent(false);
    setState('analyzing');
    try {
      setAnalysis(await requests.analyze(picked));
      setState('confirming');
    } catch (err) {
      setAnalysisError(messageOf(err) ?? 'Unknown error during analysis.');
      setState('error');
    }
  };

  const apply = async (consent = scriptConsent) => {
    if (!file) return;
    setDialog(null);
    setState('applying');
    setResult(null);
    setApplyError(null);
    try {
      setResult(await requests.apply(file, defaultMode, sentSelections(selections), consent));
      setState('done');
    } catch (err) {
      setApplyError(messageOf(err) ?? 'Unknown error during import.');
      setState('error');
    }
  };

  const scripts = Array.isArray(analysis?.scripts) ? analysis!.scripts : [];
  // The overwrite question comes first, then the scripts; each answer moves on to the next.
  const afterOverwrite = () => (scripts.length > 0 ? setDialog('scripts') : void apply());
  const startImport = () => (needsOverwriteConfirm(defaultMode, selections) ? setDialog('overwrite') : afterOverwrite());
  const consentTo = (consent: boolean) => {
    setScriptConsent(consent);
    void apply(consent);
  };

  const writes = countImportWrites(analysis?.conflicts, defaultMode, selections);
  const setChoice = (id: string, choice: ImportChoice) => setSelections((s) => ({ ...s, [id]: choice }));

  return (
    <div data-tour="settings-export-import" className="flex flex-col gap-3">
      <p className="text-sm text-gray-300">
        Save a backup of all your profiles, pages, buttons, and content packs to a single .zip file. Import it later or move it to another PC.
      </p>
      {notice && <InlineNotice {...notice} onDismiss={() => setNotice(null)} />}

      {state === 'idle' && (
        <div className="flex flex-wrap gap-2">
          <UiButton
            onClick={() => void exportBundle()}
            disabled={exporting}
            aria-label="Export Vantel bundle as a .zip file"
            className="inline-flex items-center gap-2 text-sm"
          >
            {exporting ? <Loader2 size={15} aria-hidden="true" className="animate-spin" /> : <Download size={15} aria-hidden="true" />}
            {exporting ? 'Exporting…' : 'Export Bundle (.zip)'}
          </UiButton>
          <UiButton
            variant="secondary"
            onClick={() => picker.current?.click()}
            aria-label="Select a Vantel bundle .zip file to import"
            className="inline-flex items-center gap-2 text-sm"
          >
            <Upload size={15} aria-hidden="true" /> Import Bundle…
          </UiButton>
        </div>
      )}
      <input ref={picker} type="file" accept=".zip" className="hidden" aria-hidden="true" tabIndex={-1} onChange={(e) => void pick(e.currentTarget)} />

      {state === 'analyzing' && <Busy title="Analyzing bundle…" detail={file?.name ?? ''} />}

      {state === 'confirming' && analysis && (
        <div role="group" aria-label="Import conflict resolution" className="flex flex-col gap-3">
          <div className="rounded-md border border-edge-subtle bg-surface-sunken px-3 py-2 min-w-0">
            <p className="text-sm text-white truncate" title={file?.name}>
              {file?.name}
            </p>
            {manifestLine(analysis.manifest) && <p className="text-xs text-gray-400">{manifestLine(analysis.manifest)}</p>}
          </div>
          <fieldset className="flex flex-col gap-1">
            <legend className="text-sm text-white mb-1">Default action for conflicts</legend>
            <div role="radiogroup" aria-label="Default conflict resolution mode" className="flex flex-wrap gap-4">
              {MODES.map((m) => (
                <label key={m.value} className="inline-flex items-center gap-2 text-sm text-gray-200">
                  <input
                    type="radio"
                    name="import-default-mode"
                    value={m.value}
                    checked={defaultMode === m.value}
                    onChange={() => setDefaultMode(m.value)}
                    className="accent-[var(--accent)]"
                  />
                  {m.label}
                </label>
              ))}
            </div>
            {defaultMode === 'overwrite' && (
              <p className="flex items-center gap-2 text-xs text-amber-300">
                <AlertTriangle size={13} aria-hidden="true" /> Overwrite mode will replace existing items with the versions from the bundle.
              </p>
            )}
          </fieldset>
          {BUNDLE_KINDS.map((kind) => (
            <ConflictGroup
              key={kind}
              title={GROUP_TITLES[kind]}
              items={Array.isArray(analysis.conflicts?.[kind]) ? analysis.conflicts[kind] : []}
              defaultMode={defaultMode}
              selections={selections}
              onSelectionChange={setChoice}
            />
          ))}
          {scripts.length > 0 && (
            <p className="flex items-center gap-2 text-xs text-amber-300">
              <AlertTriangle size={13} aria-hidden="true" /> The bundle holds {counted(scripts.length, 'button script')}; you will see them before they are imported.
            </p>
          )}
          <div className="flex flex-wrap gap-2">
            <UiButton variant="ghost" onClick={reset} aria-label="Cancel import" className="text-sm">
              Cancel
            </UiButton>
            <UiButton
              onClick={startImport}
              aria-label={`Apply import — will write ${counted(writes, 'item')}`}
              className="inline-flex items-center gap-2 text-sm"
            >
              <Upload size={15} aria-hidden="true" /> {importLabel(writes)}
            </UiButton>
          </div>
        </div>
      )}

      {state === 'applying' && <Busy title="Importing…" detail="Applying your bundle. This may take a moment." />}

      {state === 'done' && result && (
        <div role="status" className="rounded-md border border-green-700/60 bg-green-900/20 px-4 py-3 flex flex-col gap-2">
          <p className="text-sm font-semibold text-green-300">Import complete</p>
          <p className="text-sm text-gray-200">{doneLine(result)}</p>
          {Array.isArray(result.errors) && result.errors.length > 0 && (
            <div className="text-xs text-red-300">
              <p>{counted(result.errors.length, 'item')} could not be imported:</p>
              <ul className="mt-1 list-disc pl-5 break-words">
                {result.errors.map((e, i) => (
                  <li key={i}>
                    {String(e.id)}: {String(e.message)}
                  </li>
                ))}
              </ul>
            </div>
          )}
          <div>
            <UiButton variant="secondary" onClick={reset} className="text-sm">
              Close
            </UiButton>
          </div>
        </div>
      )}

      {state === 'error' && (
        <div role="alert" className="rounded-md border border-red-700/60 bg-red-900/20 px-4 py-3 flex flex-col gap-2">
          <p className="text-sm font-semibold text-red-300">Import failed</p>
          <p className="text-sm text-gray-200 break-words">{analysisError ?? applyError ?? 'An unexpected error occurred.'}</p>
          <div className="flex gap-2">
            <UiButton variant="secondary" onClick={reset} className="text-sm">
              Cancel
            </UiButton>
            {applyError && !analysisError && analysis && (
              <UiButton onClick={() => void apply()} className="text-sm">
                Retry
              </UiButton>
            )}
          </div>
        </div>
      )}

      {dialog === 'overwrite' && (
        <QuestionDialog
          title="Confirm Overwrite"
          onCancel={() => setDialog(null)}
          actions={
            <UiButton variant="danger" onClick={afterOverwrite}>
              Overwrite &amp; Import
            </UiButton>
          }
        >
          One or more existing items will be replaced with the versions from your bundle. This cannot be undone. Continue?
        </QuestionDialog>
      )}

      {dialog === 'scripts' && (
        <QuestionDialog
          title="This bundle contains scripts"
          onCancel={() => setDialog(null)}
          actions={
            <>
              <UiButton variant="secondary" onClick={() => consentTo(false)}>
                Import without scripts
              </UiButton>
              <UiButton variant="danger" onClick={() => consentTo(true)}>
                Import with scripts
              </UiButton>
            </>
          }
        >
          <p>
            The bundle includes the following button scripts. Review them carefully before importing them — scripts run on your machine.
            Without them, everything else is imported and these buttons are left out.
          </p>
          <ScriptList scripts={scripts} />
        </QuestionDialog>
      )}
    </div>
  );
}
