// @vitest-environment node
// The build writes the shell's keys (keys.generated.ts) from the shell's own
// declarations; the calls here are typed with them. These cases go through
// the TypeScript checker as `tsc` of the UI does: a key the shell does not
// serve window "main", or an event it does not send, fails.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { beforeAll, describe, expect, it } from 'vitest';

const shellDir = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.resolve(shellDir, '../..');

const CASES: Array<[name: string, code: string, fails: boolean]> = [
  ['an own command', "invoke('check_update')", false],
  ['a facility command the UI calls', "invoke('plugin:fs|read_file', { path: '/home/u/a.png' })", false],
  ['a credential command', "invoke('plugin:credentials|get', { key: 'obsPassword' })", false],
  ['an event the shell sends', "listen('sidecar-status', () => {})", false],
  ['a misspelt facility command', "invoke('plugin:app|versoin')", true],
  ['an own command in the wrong case', "invoke('Check_update')", true],
  ['a permitted command the shell leaves out', "invoke('plugin:menu|new')", true],
  ['a served command not given to pages', "invoke('plugin:deep-link|register', { protocol: 'vantel' })", true],
  ['a misspelt event', "listen('sidecar_status', () => {})", true],
  ['a misspelt event constant', "const e: ShellEvent = 'deep-link://new_url'; listen(e, () => {})", true],
];

const probeFile = (index: number) => path.join(shellDir, `keysProbe${index}.ts`);
const probeText = (code: string) =>
  `import { invoke, listen, type ShellEvent } from './index';\nexport const tools = [invoke, listen];\nexport const probe = (): ShellEvent | null => { ${code}; return null; };\n`;

// Every case as a file of one program, checked with the UI's own compiler options.
let errorsOf: (index: number) => string[];

describe('typed shell keys', () => {
  beforeAll(() => {
    const parsed = ts.getParsedCommandLineOfConfigFile(path.join(uiDir, 'tsconfig.json'), {}, {
      ...ts.sys,
      onUnRecoverableConfigFileDiagnostic: (d) => {
        throw new Error(ts.flattenDiagnosticMessageText(d.messageText, '\n'));
      },
    });
    if (!parsed) throw new Error('tsconfig.json of the UI does not parse');
    // The probes need no ambient types of the tools.
    const options = { ...parsed.options, types: [] };
    const probes = new Map(CASES.map(([, code], i) => [probeFile(i), probeText(code)]));
    const host = ts.createCompilerHost(options);
    const { getSourceFile, fileExists, readFile } = host;
    host.fileExists = (f) => probes.has(f) || fileExists(f);
    host.readFile = (f) => probes.get(f) ?? readFile(f);
    host.getSourceFile = (f, language, ...rest) =>
      probes.has(f) ? ts.createSourceFile(f, probes.get(f)!, language) : getSourceFile(f, language, ...rest);
    const program = ts.createProgram([...probes.keys()], options, host);
    errorsOf = (index) =>
      ts
        .getPreEmitDiagnostics(program, program.getSourceFile(probeFile(index)))
        .map((d) => ts.flattenDiagnosticMessageText(d.messageText, ' '));
  }, 60000);

  it.each(CASES.map(([name, code, fails], index) => ({ name, code, fails, index })))(
    '$name: $code',
    ({ fails, index }) => {
      const errors = errorsOf(index);
      if (fails) expect(errors.join('\n')).toMatch(/is not assignable to (parameter of )?type '(ShellCommand|ShellEvent)'/);
      else expect(errors).toEqual([]);
    },
  );
});
