// @vitest-environment node
// The lint holds the layers of ui/ (eslint.config.js); these cases show that a
// crossing is reported and that what a layer may use passes. The contract in
// protocol/ stays free of both programs.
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

  it.each([
    ['core importing React', 'core/stores/Probe.ts', "import { useState } from 'react';\nexport const p = useState;\n", /no-restricted-imports: .*core is plain TypeScript/],
    ['core importing app', 'core/stores/Probe.ts', "import { useStore } from '../../app/useStore';\nexport const p = useStore;\n", /core imports nothing from app/],
    ['core importing a screen', 'core/Probe.ts', "import { DashboardPage } from '../screens/decks/DashboardPage';\nexport const p = DashboardPage;\n", /core imports nothing from screens/],
    ['core code importing a test helper', 'core/stores/Probe.ts', "import { FakeChannel } from '../../test/fakeChannel';\nexport const p = FakeChannel;\n", /ui\/test holds helpers for tests only/],
    ['kit importing a store', 'kit/Probe.tsx', "import { profileStore } from '../core/stores/ProfileStore';\nexport const p = profileStore;\n", /kit components take props and hold no store/],
    ['a screen importing another area', 'screens/editor/Probe.tsx', "import { DashboardPage } from '../decks/DashboardPage';\nexport const p = DashboardPage;\n", /another area's folder/],
  ])('reports %s', async (_name, file, code, expected) => {
    expect((await problems(file, code)).join('\n')).toMatch(expected);
  }, LINT_TIMEOUT_MS);

  it.each([
    ['a core test using a test helper', 'core/stores/Probe.test.ts', "import { FakeChannel } from '../../test/fakeChannel';\nexport const p = FakeChannel;\n"],
    ['kit using a pure record module', 'kit/Probe.tsx', "import { buttonLabel } from '../core/records/Button';\nexport const p = buttonLabel;\n"],
    ['a screen using its own area, core and app', 'screens/decks/Probe.tsx', "import { DashboardPage } from './DashboardPage';\nimport { useStore } from '../../app/useStore';\nimport { profileStore } from '../../core/stores/ProfileStore';\nexport const p = [DashboardPage, useStore, profileStore];\n"],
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
