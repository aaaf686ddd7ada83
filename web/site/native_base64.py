#!/usr/bin/env python3
"""Copies the linked core (kuku_core.js) to the site with its wasm decoded by the browser itself.

The core's wasm travels inside kuku_core.js as base64, and Emscripten's glue decodes it with atob
and a JavaScript loop over every byte, which runs once per load in the interpreter: on a slow
phone the loop alone takes several milliseconds before the window is operable. Browsers with
Uint8Array.fromBase64 (Chromium 140, Firefox 133, Safari 18.2 and later) decode it natively; older
ones keep the glue's own loop.
"""

import argparse
import sys

DECODER = "function intArrayFromBase64(s){"
NATIVE = DECODER + "if(Uint8Array.fromBase64)return Uint8Array.fromBase64(s);"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("core", help="kuku_core.js as Emscripten linked it")
    parser.add_argument("output")
    arguments = parser.parse_args()

    with open(arguments.core, encoding="utf-8") as file:
        core = file.read()
    if core.count(DECODER) != 1:
        sys.exit(f"native_base64: expected {DECODER!r} once in {arguments.core}")
    with open(arguments.output, "w", encoding="utf-8") as file:
        file.write(core.replace(DECODER, NATIVE))


if __name__ == "__main__":
    main()
