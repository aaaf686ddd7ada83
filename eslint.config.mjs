// ESLint over every JavaScript file of the project: the page (web/) and its build script, its
// browser tests (tests/web/), its benchmark (bench/web/) and its screenshot tool (tools/), with
// ESLint's recommended rules. ESLint and its rule sets come from package.json, beside this file.
import js from '@eslint/js';
import globals from 'globals';

export default [
    { ignores: ['**/node_modules/**', 'build/**'] },
    {
        files: ['web/**/*.js', 'web/**/*.mjs', 'tests/web/**/*.mjs', 'bench/web/**/*.mjs', 'tools/**/*.mjs'],
        ...js.configs.recommended,
        languageOptions: { ecmaVersion: 2024, sourceType: 'module' },
    },
    // The page's modules run in the browser, the service worker in its own scope.
    { files: ['web/**/*.js'], languageOptions: { globals: globals.browser } },
    { files: ['web/site/sw.js'], languageOptions: { globals: globals.serviceworker } },
    // The page's build script runs in Node.
    { files: ['web/**/*.mjs'], languageOptions: { globals: globals.node } },
    // Tests and benchmarks run in Node and hand functions to the page, which run there.
    {
        files: ['tests/web/**/*.mjs', 'bench/web/**/*.mjs', 'tools/**/*.mjs'],
        languageOptions: { globals: { ...globals.node, ...globals.browser } },
    },
];
