// Makes a new pack from files the user picks, or adds icons to an installed pack. Inside
// the shell the files come from its open dialog and its file read, in a browser from the
// page's own chooser. The files are read, then encoded, then installed, each step under
// its own progress line.
import { Loader2, Upload } from 'lucide-react';
import { useEffect, useRef, useState, type Ref } from 'react';
import { flushSync } from 'react-dom';
import { encodeBase64 } from '../../core/base64';
import {
  UPLOAD_KIND_WORDS,
  alreadyInstalledNotice,
  defaultDisplayName,
  encodingText,
  fileNameOfPath,
  installedNotice,
  installingText,
  picksSeveral,
  readingText,
  uploadAccept,
  uploadFilters,
  uploadSizeRefusal,
  uploadTags,
} from '../../core/content/uploads';
import { isInShell } from '../../core/shell';
import { pickFiles } from '../../core/shell/dialog';
import { readFile } from '../../core/shell/fs';
import { AlreadyInstalledError, type ContentItem, type ContentType, type InstallLocalOptions } from '../../core/services/ContentClient';
import { useServices } from '../../wiring/services';

export interface ContentUploadButtonProps {
  type: ContentType;
  onInstalled(item: ContentItem): void;
  label?: string;
  scope?: string;
  packId?: string;
  buttonRef?: Ref<HTMLButtonElement>;
}

type Encoded = { filename: string; fileBase64: string };

/** A picked file: its name, its size when the picker tells it, and how to read it. */
interface PickedFile {
  name: string;
  size: number | null;
  read(): Promise<Uint8Array>;
}

const chooserFile = (file: File): PickedFile => ({
  name: fileNameOfPath(file.name),
  size: file.size,
  read: async () => new Uint8Array(await file.arrayBuffer()),
});

const shellFile = (path: string): PickedFile => ({ name: fileNameOfPath(path), size: null, read: () => readFile(path) });
const NOTICE_MS = 4000;
const ALREADY_MS = 6000;
// A window the system does not draw gets no frames; the steps go on without one.
const FRAME_WAIT_MS = 100;

/** Resolves once the browser has had a frame to paint what was committed. */
function nextPaint(): Promise<void> {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, FRAME_WAIT_MS);
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(fallback);
        resolve();
      }, 0),
    );
  });
}

export function ContentUploadButton({ type, onInstalled, label, scope, packId, buttonRef }: ContentUploadButtonProps) {
  const { contentClient } = useServices();
  const input = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<{ text: string; ms: number } | null>(null);
  const [status, setStatus] = useState<string | null>(null);
  const [pending, setPending] = useState<Encoded[] | null>(null);
  const [name, setName] = useState('');
  const [tags, setTags] = useState('');

  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), notice.ms);
    return () => clearTimeout(timer);
  }, [notice]);

  // Each progress line is on screen before the step it announces starts, so none is
  // replaced unseen by the next one in the same render.
  const show = async (text: string) => {
    flushSync(() => setStatus(text));
    await nextPaint();
  };

  const install = async (files: Encoded[], displayName?: string, sentTags?: string[]) => {
    flushSync(() => {
      setBusy(true);
      setError(null);
      setStatus(installingText(type === 'iconpacks' ? files.length : null));
    });
    await nextPaint();
    const options: InstallLocalOptions = { type };
    if (type === 'iconpacks') options.files = files;
    else Object.assign(options, files[0]);
    if (displayName) options.displayName = displayName;
    if (scope !== undefined) options.scope = scope;
    if (sentTags && sentTags.length > 0) options.tags = sentTags;
    if (packId !== undefined) options.packId = packId;
    try {
      const item = await contentClient.installLocal(options);
      onInstalled(item);
      setNotice({ text: installedNotice(typeof item?.name === 'string' ? item.name : '', packId !== undefined), ms: NOTICE_MS });
    } catch (err) {
      if (err instanceof AlreadyInstalledError) setNotice({ text: alreadyInstalledNotice(err.existingName), ms: ALREADY_MS });
      else setError((err instanceof Error && err.message) || 'Upload failed');
    } finally {
      setBusy(false);
      setStatus(null);
      setPending(null);
    }
  };

  // Sizes the chooser reports are checked before a byte is read; files from the shell's
  // dialog are known only once read, so they are checked then, still before encoding.
  const take = async (chosen: PickedFile[]) => {
    const files = picksSeveral(type) ? chosen : chosen.slice(0, 1);
    const known = files.map((f) => f.size);
    const early = known.every((n): n is number => n !== null) ? uploadSizeRefusal(type, known) : null;
    if (early) {
      setError(early);
      return;
    }
    const read: { filename: string; bytes: Uint8Array | null }[] = [];
    const encoded: Encoded[] = [];
    try {
      for (const [i, file] of files.entries()) {
        await show(type === 'iconpacks' ? readingText(i, files.length) : 'Reading file...');
        read.push({ filename: file.name, bytes: await file.read() });
      }
      const sizes = read.map((r) => r.bytes!.length);
      const refusal = uploadSizeRefusal(type, sizes);
      if (refusal) {
        setError(refusal);
        setStatus(null);
        return;
      }
      if (packId !== undefined && type === 'iconpacks') await show(encodingText(files.length, sizes.reduce((s, n) => s + n, 0)));
      for (const entry of read) {
        encoded.push({ filename: entry.filename, fileBase64: encodeBase64(entry.bytes!) });
        // The bytes go as soon as their text is made.
        entry.bytes = null;
      }
    } catch (err) {
      setError((err instanceof Error && err.message) || 'Upload failed');
      setStatus(null);
      return;
    }
    if (packId !== undefined) {
      await install(encoded);
      return;
    }
    setStatus(null);
    setPending(encoded);
    setName(defaultDisplayName(type, encoded[0].filename));
    setTags('');
  };

  const pickedInBrowser = (list: FileList | null) => {
    const chosen = list ? Array.from(list) : [];
    if (input.current) input.current.value = '';
    if (chosen.length > 0) void take(chosen.map(chooserFile));
  };

  const pickInShell = async () => {
    let paths: string[];
    try {
      paths = await pickFiles(uploadFilters(type), picksSeveral(type));
    } catch {
      return; // a dialog that cannot open is the same as nothing chosen
    }
    if (paths.length > 0) await take(paths.map(shellFile));
  };

  const confirm = () => {
    const sent = uploadTags(tags);
    if (!pending || sent.length === 0) return;
    void install(pending, name.trim() || undefined, sent);
  };

  const kind = UPLOAD_KIND_WORDS[type];
  return (
    <div className="flex w-full max-w-sm flex-col items-end gap-2 sm:w-auto">
      <input
        ref={input}
        type="file"
        hidden
        multiple={picksSeveral(type)}
        accept={uploadAccept(type)}
        data-testid={`upload-input-${type}`}
        onChange={(e) => pickedInBrowser(e.target.files)}
      />
      <button
        ref={buttonRef}
        type="button"
        aria-label={`Upload your own ${kind}`}
        disabled={busy || pending !== null}
        onClick={() => {
          setError(null);
          setNotice(null);
          if (isInShell()) void pickInShell();
          else input.current?.click();
        }}
        className="inline-flex items-center gap-2 rounded bg-accent px-3 py-1.5 text-sm font-medium text-white hover:bg-accent-hover disabled:opacity-50"
      >
        <Upload size={14} aria-hidden />
        {busy ? 'Uploading...' : (label ?? 'Upload Your Own')}
      </button>
      {pending && (
        <form
          role="group"
          aria-label="Upload details form"
          onSubmit={(e) => {
            e.preventDefault();
            confirm();
          }}
          className="flex w-72 max-w-full flex-col gap-2 rounded border border-edge-subtle bg-surface-overlay p-3 text-sm"
        >
          <label className="flex flex-col gap-1">
            Name
            <input value={name} placeholder="Display name" onChange={(e) => setName(e.target.value)} className="rounded border border-[#52525B] bg-[#3F3F46] px-2 py-1 text-white" />
          </label>
          <label className="flex flex-col gap-1">
            <span>
              Tags <span className="text-red-400">*</span>
            </span>
            <input
              value={tags}
              required
              placeholder="e.g. gaming, obs, streaming"
              onChange={(e) => setTags(e.target.value)}
              className="rounded border border-[#52525B] bg-[#3F3F46] px-2 py-1 text-white"
            />
            <span className="text-xs text-gray-400">Comma-separated, at least 1 required (max 5, 20 chars each)</span>
          </label>
          <div className="flex justify-end gap-2">
            <button type="button" disabled={busy} onClick={() => setPending(null)} className="rounded px-3 py-1 text-gray-300 hover:bg-white/10 disabled:opacity-50">
              Cancel
            </button>
            <button type="submit" disabled={busy || uploadTags(tags).length === 0} className="rounded bg-accent px-3 py-1 text-white disabled:opacity-50">
              {busy ? 'Uploading...' : 'Confirm Upload'}
            </button>
          </div>
        </form>
      )}
      {status && (
        <p role="status" aria-live="polite" className="flex items-center gap-2 text-xs text-gray-300">
          <Loader2 size={12} aria-hidden className="animate-spin" />
          {status}
        </p>
      )}
      {notice && (
        <p className="flex items-center gap-2 rounded bg-green-500/10 px-2 py-1 text-xs text-green-300">
          {notice.text}
          <button type="button" aria-label="Dismiss success message" onClick={() => setNotice(null)} className="underline">
            Dismiss
          </button>
        </p>
      )}
      {error && (
        <p role="alert" className="flex items-center gap-2 rounded bg-red-500/10 px-2 py-1 text-xs text-red-300">
          <span className="break-words">{error}</span>
          <button type="button" aria-label="Dismiss error message" onClick={() => setError(null)} className="underline">
            Dismiss
          </button>
        </p>
      )}
    </div>
  );
}
