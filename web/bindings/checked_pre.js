// Joined to the front of the core by the web-checked preset: the sanitizers' and Emscripten's
// reports become console errors, which every browser test fails on, instead of warnings.
/* global Module */
Module['printErr'] = (/** @type {string} */ text) => console.error(text);
