// The panels of the developer tools: the JetBrains IDE and VS Code bridges, and
// the Lore and git command-line programs.
import type { ReactNode } from 'react';
import { jetBrainsStatusText, vsCodeStatusText } from '../../../core/integrations/ides';
import { LINKS, LORE_INSTALL_COMMAND } from './links';
import type { PanelProps } from './panelProps';
import { BusyButton, Code, ExternalLink, Field, Guide, Hint, MessageLine, Panel, Text } from './parts';

function DisconnectOrConnect({
  connected,
  busy,
  disconnecting,
  onDisconnect,
}: {
  connected: boolean;
  busy: boolean;
  disconnecting: boolean;
  onDisconnect: () => void;
}) {
  return connected ? (
    <BusyButton variant="secondary" busy={disconnecting} busyLabel="Disconnecting..." onClick={onDisconnect}>
      Disconnect
    </BusyButton>
  ) : (
    <BusyButton type="submit" busy={busy} busyLabel="Connecting...">
      Connect
    </BusyButton>
  );
}

export function JetBrainsPanel({ model, view, openLink }: PanelProps) {
  const row = view.jetbrains;
  return (
    <div className="flex flex-col gap-3">
      <Hint>
        Trigger Run/Debug/Step and any IDE action via the Vantel IDE Bridge plugin — works across IntelliJ, WebStorm, PyCharm, Rider, DataGrip,
        GoLand, CLion, Android Studio, and DataSpell.
      </Hint>
      <Guide title="Setup guide" defaultOpen>
        <ol className="list-decimal pl-5 space-y-1">
          <li>
            In <strong>each</strong> IDE, install <strong>Vantel IDE Bridge</strong> from the Marketplace: Settings → Plugins → Marketplace → search{' '}
            <Code>Vantel</Code> → Install. Works on all JetBrains IDEs 2024.3 and newer, no IDE restart needed.{' '}
            <ExternalLink href={LINKS.jetbrainsPlugin} onOpen={openLink}>
              View on JetBrains Marketplace →
            </ExternalLink>{' '}
            If a previously installed third-party deck plugin is present, uninstall it first — both claim the same port and will conflict.
          </li>
          <li>Optional password: set the same value in the plugin&apos;s settings page (Settings → Tools → Vantel IDE Bridge) and here.</li>
        </ol>
        <p className="text-xs text-gray-400">
          Offline install: <Code>vantel-ide-bridge-2.0.0.zip</Code> is also attached to{' '}
          <ExternalLink href={LINKS.vantelReleases} onOpen={openLink}>
            the latest Vantel release
          </ExternalLink>{' '}
          (Settings → Plugins → ⚙ → Install Plugin from Disk…).
        </p>
      </Guide>
      <form
        className="flex flex-col gap-3"
        onSubmit={(e) => {
          e.preventDefault();
          void model.flows.jetbrains.connect();
        }}
      >
        <div className="grid grid-cols-[2fr_1fr] gap-3">
          <Field label="Host" placeholder="127.0.0.1" value={row.host} onChange={(v) => model.setField('jetbrains', 'host', v)} />
          <Field
            label="Port (optional)"
            type="number"
            min={1}
            max={65535}
            placeholder="Auto (21420-21430, 63342-63352)"
            value={row.port}
            onChange={(v) => model.setField('jetbrains', 'port', v)}
          />
        </div>
        <Field
          label="Password (optional)"
          type="password"
          placeholder="Leave blank if not set in the plugin"
          value={row.password}
          onChange={(v) => model.setField('jetbrains', 'password', v)}
        />
        <div className="flex flex-wrap items-center gap-3">
          <DisconnectOrConnect
            connected={row.connected}
            busy={row.pending}
            disconnecting={row.disconnecting}
            onDisconnect={() => void model.flows.jetbrains.disconnect()}
          />
          <BusyButton variant="outline" busy={row.testing} busyLabel="Testing..." onClick={() => void model.flows.jetbrains.test()}>
            Test
          </BusyButton>
          <span className="text-sm text-gray-400">{jetBrainsStatusText(row.connected, row.mode, row.ides)}</span>
        </div>
      </form>
      <MessageLine message={row.message} />
      <MessageLine message={row.testMessage} />
    </div>
  );
}

export function VSCodePanel({ model, view, openLink }: PanelProps) {
  const row = view.vscode;
  return (
    <Panel message={row.message}>
      <Hint>Run debug controls, any editor command, or send text to the active terminal — via the Vantel Bridge extension.</Hint>
      <Guide title="Setup guide" defaultOpen>
        <ol className="list-decimal pl-5 space-y-1">
          <li>
            Install <strong>Vantel Bridge</strong> from the VS Code Marketplace: Extensions view (<Code>Ctrl+Shift+X</Code>) → search
            &quot;Vantel Bridge&quot; → Install.{' '}
            <ExternalLink href={LINKS.vscodeExtension} onOpen={openLink}>
              Open Marketplace listing →
            </ExternalLink>{' '}
            Uninstall any previously installed third-party deck extension first — it would double-connect.
          </li>
          <li>Connect here first, then open or reload VS Code — windows connect automatically (retries every 5s; the status bar shows “Vantel”).</li>
          <li>
            If another app already owns port 48969, change the port here <strong>and</strong> in the extension&apos;s settings (search{' '}
            <Code>vantel</Code> in VS Code settings — <Code>vantel.serverHost</Code> / <Code>vantel.serverPort</Code>).
          </li>
        </ol>
      </Guide>
      <form
        className="flex flex-wrap items-end gap-3"
        onSubmit={(e) => {
          e.preventDefault();
          void model.flows.vscode.connect();
        }}
      >
        <Field
          className="w-32"
          label="Port"
          type="number"
          min={1}
          max={65535}
          placeholder="48969"
          value={row.port}
          onChange={(v) => model.setField('vscode', 'port', v)}
        />
        <DisconnectOrConnect
          connected={row.listening}
          busy={row.pending}
          disconnecting={row.disconnecting}
          onDisconnect={() => void model.flows.vscode.disconnect()}
        />
        <span className="text-sm text-gray-400 pb-2">{vsCodeStatusText(row.listening, row.windowCount)}</span>
      </form>
    </Panel>
  );
}

function CliBox({ found, title, activeRepo, children }: { found: boolean; title: string; activeRepo: string | null; children?: ReactNode }) {
  return (
    <div
      className={`p-3 rounded-md border text-sm ${found ? 'border-green-500/40 bg-green-500/10' : 'border-edge-subtle bg-surface-sunken/60'}`}
    >
      <div className="flex items-center justify-between gap-3">
        <span className={found ? 'text-green-400 font-medium' : 'text-gray-300 font-medium'}>{title}</span>
        {found && activeRepo && <span className="text-xs text-gray-300 truncate">Active: {activeRepo}</span>}
      </div>
      {children}
    </div>
  );
}

const REPOSITORIES_ABOVE = 'Repositories are configured in the Repositories card above.';

export function LorePanel({ view, openLink }: PanelProps) {
  const row = view.lore;
  return (
    <div className="flex flex-col gap-3">
      <Text>
        Lore is Epic Games&apos; version control client for Unreal Engine projects. Install the <Code>lore</Code> CLI, then use Lore actions on any
        button targeting a registered repository.
      </Text>
      {row.available ? (
        <CliBox found title="Lore CLI detected" activeRepo={row.activeRepo} />
      ) : (
        <CliBox found={false} title="Lore CLI not found on PATH" activeRepo={null}>
          <div className="mt-2 space-y-1 text-gray-300">
            <p>Install with PowerShell:</p>
            <pre className="p-2 rounded-sm bg-surface-base/60 font-mono text-xs whitespace-pre-wrap break-all select-all">{LORE_INSTALL_COMMAND}</pre>
            <p>
              See{' '}
              <ExternalLink href={LINKS.loreProject} onOpen={openLink}>
                the Lore project&apos;s page
              </ExternalLink>{' '}
              for other installation methods.
            </p>
          </div>
        </CliBox>
      )}
      <Hint>{REPOSITORIES_ABOVE}</Hint>
    </div>
  );
}

export function GitPanel({ view, openLink }: PanelProps) {
  const row = view.git;
  return (
    <div className="flex flex-col gap-3">
      <Text>Local git commands — status, fetch, pull, push, commit, branch, merge, stash, tag, and more. Works with any registered repository.</Text>
      {row.available ? (
        <CliBox found title="git is available on PATH" activeRepo={row.activeRepo} />
      ) : (
        <CliBox found={false} title="git not found on PATH" activeRepo={null}>
          <p className="mt-2 text-gray-300">
            Install{' '}
            <ExternalLink href={LINKS.gitForWindows} onOpen={openLink}>
              Git for Windows
            </ExternalLink>{' '}
            from the Git project&apos;s site, then reopen this screen.
          </p>
        </CliBox>
      )}
      <Hint>{REPOSITORIES_ABOVE}</Hint>
    </div>
  );
}
