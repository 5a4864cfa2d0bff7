// Lint rules for every script the project ships or runs (the pages in dist/, the page side of the bridge,
// the test and benchmark scripts): the recommended set, and one style of declaration.
import js from '@eslint/js';
import globals from 'globals';
import html from 'eslint-plugin-html';

// What one page script leaves on window for the others (and for the tests' page-side code).
const pageGlobals = {
  VM: 'readonly',
  VMD: 'readonly',
  VMC: 'readonly',
  I18N: 'readonly',
  ICONS: 'readonly',
  ico: 'readonly',
};

export default [
  { ignores: ['node_modules/**', 'build*/**'] },
  js.configs.recommended,
  {
    rules: {
      'no-var': 'error',
      'prefer-const': 'error',
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
    },
  },
  {
    files: ['dist/**/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...pageGlobals } },
  },
  {
    // The rules, and the faces that hold their own, are shared with node, which loads them as CommonJS
    // modules.
    files: ['dist/rules/*.js', 'dist/faces/*.js'],
    languageOptions: { globals: { module: 'readonly' } },
  },
  {
    files: ['tests/**/*.mjs', 'tests/**/*.js', 'bench/**/*.mjs', 'bench/**/*.js', '*.mjs'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser, ...pageGlobals },
    },
  },
  {
    // Plain scripts run in a web view: the bridge, and the pages the end-to-end and GTK tests load.
    files: ['src/**/*.js', 'tests/e2e/pages/*.js', 'tests/gtk/pages/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
  },
  {
    // The scripts inside web pages (the benchmarks' anchor pages keep theirs inline, as a page written
    // the usual way does), each page's scripts read as one browser script.
    files: ['**/*.html'],
    plugins: { html },
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
  },
];
