// Lint for the UI and the contract. Beyond the TypeScript and React hooks rules
// it holds the layers of ui/, which run one way (each may use those below it):
//   app      the entry, the root and the routes table: the top, imported by nothing
//   screens  one folder per area: core, kit and wiring only, never another area
//   wiring   what wires core to React (stores and services contexts, live feeds,
//            the frame): core and kit
//   kit      components that take props: no store, service, link or shell bridge
//   core     plain TypeScript: no React, static or dynamic
//   test     helpers for tests only; e2e the end-to-end suite
// protocol/ (linted through the repository's eslint.config.js) imports nothing.
import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import { importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const SCREEN_AREAS = ['decks', 'editor', 'actions', 'settings', 'content', 'marketplace', 'presets', 'help'];
const REACT_LIBRARIES = [
  'react',
  'react/*',
  'react-dom',
  'react-dom/*',
  'react-router',
  'react-router-dom',
  'lucide-react',
  '@dnd-kit/*',
  'qrcode.react',
  '@testing-library/*',
];
const NO_REACT = 'core is plain TypeScript: React lives in wiring, kit and screens.';
// The same libraries as one pattern, for what no-restricted-imports does not see.
// (esquery's patterns cannot hold a "/", hence \x2F.)
const REACT_SOURCE = '/^(react|react-dom|react-router|react-router-dom|lucide-react|qrcode\\.react)(\\x2F.*)?$|^@(dnd-kit|testing-library)\\x2F/';
const PROTOCOL_ONLY = 'protocol imports nothing: only its own modules ("./name").';
const TESTS = ['**/*.test.ts', '**/*.test.tsx'];
const TEST_ONLY = ['test/**', 'e2e/**'];

const zone = (target, from, message, except) => ({ target, from, message, ...(except ? { except } : {}) });
const TEST_HELPERS = zone('./', './test', 'ui/test holds helpers for tests only.');
const TOP = 'only ui/app imports ui/app: it is the top.';
const SCREENS_FROM_APP = 'only ui/app imports screens.';

// A layer's import zones, for its code and (without the test-helper zone) its
// tests. Later config objects replace a rule's options, so each layer states
// all of its zones.
function layer(folder, zones) {
  const rule = (list) => ({ 'import-x/no-restricted-paths': ['error', { zones: list }] });
  return [
    { files: [`${folder}/**/*.{ts,tsx}`], ignores: [...TESTS, ...TEST_ONLY], rules: rule([...zones, TEST_HELPERS]) },
    ...(zones.length ? [{ files: [`${folder}/**/*.test.{ts,tsx}`], rules: rule(zones) }] : []),
  ];
}

const notApp = (folder) => zone(`./${folder}`, './app', TOP);
const notE2e = (folder, name) => zone(`./${folder}`, './e2e', `${name} imports nothing from the end-to-end suite.`);

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  {
    files: ['**/*.{ts,tsx}'],
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    plugins: { 'import-x': importX, 'react-hooks': reactHooks },
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    settings: {
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: './tsconfig.json' })],
    },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      ...reactHooks.configs.flat.recommended.rules,
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['core/**/*.{ts,tsx}'],
    rules: {
      'no-restricted-imports': ['error', { patterns: [{ group: REACT_LIBRARIES, message: NO_REACT }] }],
      'no-restricted-syntax': [
        'error',
        { selector: `ImportExpression[source.value=${REACT_SOURCE}]`, message: NO_REACT },
        { selector: `TSImportType[source.value=${REACT_SOURCE}]`, message: NO_REACT },
      ],
    },
  },
  // The contract's files, when the repository's config lints protocol/.
  {
    files: ['protocol/**/*.ts'],
    rules: {
      'no-restricted-imports': ['error', { patterns: [{ regex: '^(?!\\./[\\w-]+$)', message: PROTOCOL_ONLY }] }],
      'no-restricted-syntax': [
        'error',
        { selector: 'ImportExpression', message: PROTOCOL_ONLY },
        { selector: 'TSImportType', message: PROTOCOL_ONLY },
      ],
    },
  },
  ...layer('.', []),
  ...layer('core', [
    zone('./core', './app', 'core imports nothing from app.'),
    zone('./core', './wiring', 'core imports nothing from wiring.'),
    zone('./core', './kit', 'core imports nothing from kit.'),
    zone('./core', './screens', 'core imports nothing from screens.'),
    notE2e('core', 'core'),
  ]),
  ...layer('kit', [
    zone('./kit', './core/stores', 'kit components take props and hold no store.'),
    zone('./kit', './core/services', 'kit components take props and call no service.'),
    zone('./kit', './core/link', 'kit components take props and use no backend link.'),
    zone('./kit', './core/shell', 'kit components take props and use no shell bridge.'),
    notApp('kit'),
    zone('./kit', './wiring', 'kit imports nothing from wiring.'),
    zone('./kit', './screens', SCREENS_FROM_APP),
    notE2e('kit', 'kit'),
  ]),
  ...layer('wiring', [notApp('wiring'), zone('./wiring', './screens', SCREENS_FROM_APP), notE2e('wiring', 'wiring')]),
  ...SCREEN_AREAS.flatMap((area) =>
    layer(`screens/${area}`, [
      zone(`./screens/${area}`, './screens', "a screen never imports another area's folder.", [`./${area}`]),
      notApp(`screens/${area}`),
      notE2e(`screens/${area}`, 'a screen'),
    ]),
  ),
  {
    files: TEST_ONLY.map((folder) => `${folder}/*.{ts,tsx}`),
    rules: { 'import-x/no-restricted-paths': ['error', { zones: [notApp('test'), notApp('e2e')] }] },
  },
);
