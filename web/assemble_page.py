#!/usr/bin/env python3
"""Writes the site's index.html with the window's controls, its style sheet and its own modules
inside it.

The controls' markup and their style rules are written from the window's form at build time
(form/make_form.py); the markup takes the place of the form's marker in index.html, and the rules
go ahead of style.css, whose rules for each kind of control follow them.

Every file the page needs before it can show the window costs a read from the browser's cache, and
on a slow device each read adds milliseconds to the start. So the page's style sheet and main
module, together with the small modules main.js imports, travel inside index.html; only the core
(kuku_core.js, large and compiled once into the browser's code cache) and the fonts stay files of
their own.

After the inlining the page gets its Content-Security-Policy, in a meta tag at the top of its
head: nothing but the site's own files, the one inline style sheet and the one inline script by
their SHA-256 hashes, and WebAssembly compilation for the core; no inline code besides, no eval, no
plug-ins, no forms, no base URL. A host adds what a meta tag cannot carry (see the README).

The page modules are joined in the order given, the imported ones first: their `import` lines of
each other are dropped and their `export` keywords removed. They share one scope, so a name
declared twice stops the page with a SyntaxError, which the browser tests see at once.
"""

import argparse
import base64
import hashlib
import os
import re
import sys

STYLE_LINK = '<link rel="stylesheet" href="{}">'
MODULE_SCRIPT = '<script type="module" src="{}"></script>'
MODULE_PRELOAD = '<link rel="modulepreload" href="{}">\n'
FORM_MARKER = re.compile(r"<!-- form:[^>]*-->\n")


def replace_once(text, old, new, where):
    if text.count(old) != 1:
        sys.exit(f"assemble_page: expected {old!r} once in {where}")
    return text.replace(old, new)


def joined_modules(paths):
    names = {os.path.basename(path) for path in paths}
    parts = []
    for path in paths:
        with open(path, encoding="utf-8") as file:
            source = file.read()

        def keep_import(match):
            return "" if match.group(1) in names else match.group(0)

        source = re.sub(r"""^import [^;]* from '\./([^']+)';\n""", keep_import, source, flags=re.M)
        if re.search(r"^export default", source, flags=re.M):
            sys.exit(f"assemble_page: {path} has a default export, which cannot be joined")
        source = re.sub(r"^export (?=(class|function|async function|const|let) )", "", source,
                        flags=re.M)
        if re.search(r"^export\b", source, flags=re.M):
            sys.exit(f"assemble_page: {path} exports in a form that cannot be joined")
        parts.append(source)
    return "\n".join(parts)


CHARSET = '<meta charset="utf-8">\n'


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def policy(script, style):
    """The page's Content-Security-Policy for its inline script and style sheet. img-src allows
    data: for the check mark the style sheet draws as an SVG data URL."""
    directives = [
        "default-src 'none'",
        f"script-src 'self' {source_hash(script)} 'wasm-unsafe-eval'",
        f"style-src 'self' {source_hash(style)}",
        "font-src 'self'",
        "img-src 'self' data:",
        "manifest-src 'self'",
        "worker-src 'self'",
        "connect-src 'self'",
        "base-uri 'none'",
        "form-action 'none'",
        "object-src 'none'",
    ]
    return "; ".join(directives)


def with_form(page, style, form_html, form_css, where):
    """The page with the window's controls at the form's marker, and the style sheet after the
    controls' own rules."""
    if len(FORM_MARKER.findall(page)) != 1:
        sys.exit(f"assemble_page: expected the form's marker once in {where}")
    page = FORM_MARKER.sub(lambda _: form_html, page)
    return page, f"{form_css}\n{style}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--html", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--form-html", required=True, help="the controls' markup (make_form.py)")
    parser.add_argument("--form-css", required=True, help="the controls' style rules (make_form.py)")
    parser.add_argument("--output", required=True)
    parser.add_argument("modules", nargs="+", help="the page's modules, the main module last")
    arguments = parser.parse_args()

    with open(arguments.html, encoding="utf-8") as file:
        page = file.read()
    with open(arguments.style, encoding="utf-8") as file:
        style = file.read()
    with open(arguments.form_html, encoding="utf-8") as file:
        form_html = file.read()
    with open(arguments.form_css, encoding="utf-8") as file:
        form_css = file.read()
    page, style = with_form(page, style, form_html, form_css, arguments.html)
    script = joined_modules(arguments.modules)
    if "</style" in style.lower() or "</script" in script.lower():
        sys.exit("assemble_page: a closing tag inside the style sheet or a module would end it early")

    style_name = os.path.basename(arguments.style)
    main_name = os.path.basename(arguments.modules[-1])
    style = f"\n{style}"
    script = f"\n{script}"
    page = replace_once(page, STYLE_LINK.format(style_name), f"<style>{style}</style>", arguments.html)
    page = replace_once(page, MODULE_SCRIPT.format(main_name), f'<script type="module">{script}</script>',
                        arguments.html)
    if re.search(r"<(style|script)(?![^>]*\bsrc=)[^>]*>", page.replace(f"<style>{style}</style>", "")
                 .replace(f'<script type="module">{script}</script>', "")):
        sys.exit(f"assemble_page: {arguments.html} has inline code the policy would not allow")
    if re.search(r"\sstyle=", page):
        sys.exit(f"assemble_page: {arguments.html} has a style attribute the policy would not allow")
    page = replace_once(page, CHARSET, CHARSET + '<meta http-equiv="Content-Security-Policy" content="'
                        + policy(script, style) + '">\n', arguments.html)
    for path in arguments.modules[:-1]:
        page = page.replace(MODULE_PRELOAD.format(os.path.basename(path)), "")

    with open(arguments.output, "w", encoding="utf-8") as file:
        file.write(page)


if __name__ == "__main__":
    main()
