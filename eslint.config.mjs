// ESLint over every JavaScript file of the project: the page (web/), its browser tests
// (tests/web/), its benchmark (bench/web/) and its screenshot tool (tools/), with ESLint's
// recommended rules. ESLint and its rule sets are installed with the browser tests' packages, in
// tests/web/node_modules.
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const require = createRequire(new URL('./tests/web/package.json', import.meta.url));
const load = async (name) => (await import(pathToFileURL(require.resolve(name)).href)).default;
const js = await load('@eslint/js');
const globals = await load('globals');

export default [
    { ignores: ['**/node_modules/**', 'build/**'] },
    {
        files: ['web/**/*.js', 'tests/web/**/*.mjs', 'bench/web/**/*.mjs', 'tools/**/*.mjs'],
        ...js.configs.recommended,
        languageOptions: { ecmaVersion: 2024, sourceType: 'module' },
    },
    // The page's modules run in the browser, the service worker in its own scope.
    { files: ['web/**/*.js'], languageOptions: { globals: globals.browser } },
    { files: ['web/sw.js'], languageOptions: { globals: globals.serviceworker } },
    // Tests and benchmarks run in Node and hand functions to the page, which run there.
    {
        files: ['tests/web/**/*.mjs', 'bench/web/**/*.mjs', 'tools/**/*.mjs'],
        languageOptions: { globals: { ...globals.node, ...globals.browser } },
    },
];
