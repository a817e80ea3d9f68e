// Lint for the UI. Beyond the TypeScript and React hooks rules it holds the
// layers of ui/:
//   core     plain TypeScript: no React, nothing from app, kit, screens or test
//   kit      components that take props: no store, link or service, no app or screen
//   screens  one folder per area: never another area's folder
//   test     helpers for tests only
import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import { importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const SCREEN_AREAS = ['decks', 'editor', 'actions', 'settings', 'content', 'marketplace', 'help'];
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
const TESTS = ['**/*.test.ts', '**/*.test.tsx'];

const zone = (target, from, message, except) => ({ target, from, message, ...(except ? { except } : {}) });
const TEST_HELPERS = zone('./', './test', 'ui/test holds helpers for tests only.');

// A layer's import zones, for its code and (without the test-helper zone) its
// tests. Later config objects replace a rule's options, so each layer states
// all of its zones.
function layer(folder, zones) {
  const rule = (list) => ({ 'import-x/no-restricted-paths': ['error', { zones: list }] });
  return [
    { files: [`${folder}/**/*.{ts,tsx}`], ignores: [...TESTS, 'test/**'], rules: rule([...zones, TEST_HELPERS]) },
    ...(zones.length ? [{ files: [`${folder}/**/*.test.{ts,tsx}`], rules: rule(zones) }] : []),
  ];
}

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
    files: ['core/**/*.ts'],
    rules: {
      'no-restricted-imports': [
        'error',
        { patterns: [{ group: REACT_LIBRARIES, message: 'core is plain TypeScript: React lives in app, kit and screens.' }] },
      ],
    },
  },
  ...layer('.', []),
  ...layer(
    'core',
    [
      zone('./core', './app', 'core imports nothing from app.'),
      zone('./core', './kit', 'core imports nothing from kit.'),
      zone('./core', './screens', 'core imports nothing from screens.'),
    ],
  ),
  ...layer(
    'kit',
    [
      zone('./kit', './core/stores', 'kit components take props and hold no store.'),
      zone('./kit', './core/services', 'kit components take props and call no service.'),
      zone('./kit', './core/link', 'kit components take props and use no backend link.'),
      zone('./kit', './app', 'kit imports nothing from app.'),
      zone('./kit', './screens', 'kit imports nothing from screens.'),
    ],
  ),
  ...SCREEN_AREAS.flatMap((area) =>
    layer(
      `screens/${area}`,
      [zone(`./screens/${area}`, './screens', "a screen never imports another area's folder.", [`./${area}`])],
    ),
  ),
);
