// @vitest-environment node
// The lint holds the layers of ui/ and keeps the contract free of imports
// (eslint.config.js); these cases show that each crossing is reported with its
// message and that what a layer may use passes.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ESLint } from 'eslint';
import { beforeAll, describe, expect, it } from 'vitest';

const uiDir = path.dirname(fileURLToPath(import.meta.url));
const eslint = new ESLint({ cwd: uiDir });

async function problems(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: path.join(uiDir, file) });
  return result.messages.map((m) => `${m.ruleId}: ${m.message}`);
}

// Loading the config, its plugins and the TypeScript resolver takes a while on a busy machine.
const LINT_TIMEOUT_MS = 60000;

describe('layers of ui/', () => {
  beforeAll(async () => {
    await problems('core/Warmup.ts', 'export {};\n');
  }, 3 * LINT_TIMEOUT_MS);

  // Each rule with a fixture that breaks it: [what, file, code, the message it must fail with].
  it.each([
    ['core importing React', 'core/stores/Probe.ts', "import { useState } from 'react';\nexport const p = useState;\n", /no-restricted-imports: .*core is plain TypeScript/],
    ['a core .tsx file importing React', 'core/Probe.tsx', "import { createElement } from 'react';\nexport const p = createElement;\n", /no-restricted-imports: .*core is plain TypeScript/],
    ['core loading React on demand', 'core/services/Probe.ts', "export const p = () => import('react-dom/client');\n", /no-restricted-syntax: core is plain TypeScript/],
    ['core naming a React type through import()', 'core/Probe.ts', "export type P = import('lucide-react').LucideIcon;\n", /no-restricted-syntax: core is plain TypeScript/],
    ['core importing app', 'core/stores/Probe.ts', "import { mountApp } from '../../app/mount';\nexport const p = mountApp;\n", /core imports nothing from app/],
    ['core importing the wiring layer', 'core/stores/Probe.ts', "import { useStore } from '../../wiring/useStore';\nexport const p = useStore;\n", /core imports nothing from wiring/],
    ['core importing kit', 'core/Probe.ts', "import { Card } from '../kit/Card';\nexport const p = Card;\n", /core imports nothing from kit/],
    ['core importing a screen', 'core/Probe.ts', "import { DashboardPage } from '../screens/decks/DashboardPage';\nexport const p = DashboardPage;\n", /core imports nothing from screens/],
    ['core code importing a test helper', 'core/stores/Probe.ts', "import { FakeChannel } from '../../test/fakeChannel';\nexport const p = FakeChannel;\n", /ui\/test holds helpers for tests only/],
    ['core importing the end-to-end suite', 'core/Probe.ts', "import { UI_ORIGIN } from '../e2e/localhostProxy';\nexport const p = UI_ORIGIN;\n", /core imports nothing from the end-to-end suite/],
    ['kit importing a store', 'kit/Probe.tsx', "import { profileStore } from '../core/stores/ProfileStore';\nexport const p = profileStore;\n", /kit components take props and hold no store/],
    ['kit calling a service', 'kit/Probe.tsx', "import { RestClient } from '../core/services/RestClient';\nexport const p = RestClient;\n", /kit components take props and call no service/],
    ['kit using the backend link', 'kit/canvas/Probe.tsx', "import { backendLink } from '../../core/link/BackendLink';\nexport const p = backendLink;\n", /kit components take props and use no backend link/],
    ['kit using the shell bridge', 'kit/Probe.tsx', "import { openExternal } from '../core/shell';\nexport const p = openExternal;\n", /kit components take props and use no shell bridge/],
    ['kit importing the wiring layer', 'kit/canvas/Probe.tsx', "import { useStores } from '../../wiring/stores';\nexport const p = useStores;\n", /kit imports nothing from wiring/],
    ['kit importing a screen', 'kit/Probe.tsx', "import { DashboardPage } from '../screens/decks/DashboardPage';\nexport const p = DashboardPage;\n", /only ui\/app imports screens/],
    ['kit importing the end-to-end suite', 'kit/Probe.tsx', "import { UI_ORIGIN } from '../e2e/localhostProxy';\nexport const p = UI_ORIGIN;\n", /kit imports nothing from the end-to-end suite/],
    ['kit code importing a test helper', 'kit/Probe.tsx', "import { FakeChannel } from '../test/fakeChannel';\nexport const p = FakeChannel;\n", /ui\/test holds helpers for tests only/],
    ['the wiring layer importing app', 'wiring/frame/Probe.tsx', "import { ROUTES } from '../../app/routes';\nexport const p = ROUTES;\n", /only ui\/app imports ui\/app/],
    ['the wiring layer importing a screen', 'wiring/Probe.tsx', "import { SettingsScreen } from '../screens/settings/SettingsScreen';\nexport const p = SettingsScreen;\n", /only ui\/app imports screens/],
    ['the wiring layer importing the end-to-end suite', 'wiring/Probe.tsx', "import { UI_ORIGIN } from '../e2e/localhostProxy';\nexport const p = UI_ORIGIN;\n", /wiring imports nothing from the end-to-end suite/],
    ['wiring code importing a test helper', 'wiring/frame/Probe.tsx', "import { FakeChannel } from '../../test/fakeChannel';\nexport const p = FakeChannel;\n", /ui\/test holds helpers for tests only/],
    ['a screen importing another area', 'screens/editor/Probe.tsx', "import { DashboardPage } from '../decks/DashboardPage';\nexport const p = DashboardPage;\n", /another area's folder/],
    ['a screen importing app', 'screens/decks/Probe.tsx', "import { ROUTES } from '../../app/routes';\nexport const p = ROUTES;\n", /only ui\/app imports ui\/app/],
    ['a screen loading app on demand', 'screens/settings/Probe.tsx', "export const p = () => import('../../app/AppRoot');\n", /only ui\/app imports ui\/app/],
    ['a screen test importing app', 'screens/help/Probe.test.tsx', "import { AppRoutes } from '../../app/AppRoot';\nexport const p = AppRoutes;\n", /only ui\/app imports ui\/app/],
    ['a screen importing the end-to-end suite', 'screens/decks/Probe.tsx', "import { UI_ORIGIN } from '../../e2e/localhostProxy';\nexport const p = UI_ORIGIN;\n", /a screen imports nothing from the end-to-end suite/],
    ['screen code importing a test helper', 'screens/settings/Probe.tsx', "import { FakeChannel } from '../../test/fakeChannel';\nexport const p = FakeChannel;\n", /ui\/test holds helpers for tests only/],
    ['a test helper importing app', 'test/Probe.tsx', "import { AppRoot } from '../app/AppRoot';\nexport const p = AppRoot;\n", /only ui\/app imports ui\/app/],
    ['the end-to-end suite importing app', 'e2e/Probe.test.ts', "import { ROUTES } from '../app/routes';\nexport const p = ROUTES;\n", /only ui\/app imports ui\/app/],
    ['a nested end-to-end file importing app', 'e2e/canvasHarness/Probe.tsx', "import { ROUTES } from '../../app/routes';\nexport const p = ROUTES;\n", /only ui\/app imports ui\/app/],
    ['the contract importing the UI', '../protocol/Probe.ts', "import type { Button } from '../ui/core/records/Button';\nexport type P = Button;\n", /no-restricted-imports: .*protocol imports nothing/],
    ['the contract importing a library', '../protocol/Probe.ts', "export type { Socket } from 'socket.io-client';\n", /no-restricted-imports: .*protocol imports nothing/],
    ['the contract loading a module on demand', '../protocol/Probe.ts', "export const p = () => import('./records');\n", /no-restricted-syntax: protocol imports nothing/],
    ['the contract naming a type through import()', '../protocol/Probe.ts', "export type P = import('./records').Button;\n", /no-restricted-syntax: protocol imports nothing/],
  ])('reports %s', async (_name, file, code, expected) => {
    expect((await problems(file, code)).join('\n')).toMatch(expected);
  }, LINT_TIMEOUT_MS);

  it.each([
    ['a core test using a test helper', 'core/stores/Probe.test.ts', "import { FakeChannel } from '../../test/fakeChannel';\nexport const p = FakeChannel;\n"],
    ['kit using a pure record module', 'kit/Probe.tsx', "import { buttonLabel } from '../core/records/Button';\nexport const p = buttonLabel;\n"],
    ['a screen using its own area, core and the wiring layer', 'screens/decks/Probe.tsx', "import { DashboardPage } from './DashboardPage';\nimport { useStore } from '../../wiring/useStore';\nimport { profileStore } from '../../core/stores/ProfileStore';\nexport const p = [DashboardPage, useStore, profileStore];\n"],
    ['the wiring layer using core and kit', 'wiring/frame/Probe.tsx', "import { StatusDot } from '../../kit/StatusDot';\nimport { settingsStore } from '../../core/stores/SettingsStore';\nexport const p = [StatusDot, settingsStore];\n"],
    ['app loading a screen', 'app/Probe.tsx', "import { lazy } from 'react';\nimport { useStores } from '../wiring/stores';\nexport const p = [lazy(() => import('../screens/help/WhatsNewPage')), useStores];\n"],
    ['the contract using its own modules', '../protocol/Probe.ts', "import type { Button } from './records';\nexport type { Page } from './records';\nexport type P = Button;\n"],
  ])('lets pass %s', async (_name, file, code) => {
    expect(await problems(file, code)).toEqual([]);
  }, LINT_TIMEOUT_MS);

  it('keeps the contract free of the UI, the backend and libraries', () => {
    const dir = path.join(uiDir, '../protocol');
    const files = readdirSync(dir).filter((f) => f.endsWith('.ts'));
    expect(files.length).toBeGreaterThan(0);
    for (const file of files) {
      const imported = [...readFileSync(path.join(dir, file), 'utf8').matchAll(/\bfrom\s+'([^']+)'/g)].map((m) => m[1]);
      for (const name of imported) expect(name, `${file} imports ${name}`).toMatch(/^\.\/[\w-]+$/);
    }
  });
});
