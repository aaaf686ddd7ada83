#!/usr/bin/env python3
"""Cuts a WOFF2 subset of one face of an OpenType font (or collection) down to the characters
the window can show: the string literals of the core's sources and of the page's modules, the
texts of the page, and a few characters that appear only by computation (the full-width digits)."""

import argparse
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

# Shown without appearing whole in any source: numbers are built digit by digit, labels that do not
# fit end with an ellipsis.
ALWAYS = "０１２３４５６７８９0123456789×＝？…\u3000 "

CPP_LITERAL = re.compile(r"""\bu(["'])((?:[^"'\\\n]|\\.)*)\1""")
HTML_TAG_OR_COMMENT = re.compile(r"<!--.*?-->|<[^>]*>", re.S)
HTML_TITLE_ATTRIBUTE = re.compile(r"""\btitle=["']([^"']*)["']""")


def cpp_texts(source):
    for match in CPP_LITERAL.finditer(source):
        # \uXXXX escapes stand for the characters they name.
        yield re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), match.group(2))


def js_texts(source):
    """The string and template literals of a JavaScript module, comments left out. Only their
    characters beyond ASCII count: ASCII in a module's strings is ids, selectors and messages to
    developers, and what the page shows in ASCII (digits, signs) is in ALWAYS."""
    index = 0
    while index < len(source):
        char = source[index]
        if source.startswith("//", index):
            index = source.find("\n", index)
            index = len(source) if index < 0 else index
        elif source.startswith("/*", index):
            index = source.find("*/", index + 2)
            index = len(source) if index < 0 else index + 2
        elif char in "'\"`":
            end = index + 1
            while end < len(source) and source[end] != char:
                end += 2 if source[end] == "\\" else 1
            text = source[index + 1:end]
            yield "".join(ch for ch in text if ord(ch) > 0x7F)
            index = end + 1
        else:
            index += 1


def html_texts(source):
    yield HTML_TAG_OR_COMMENT.sub("", source)
    yield from HTML_TITLE_ATTRIBUTE.findall(source)


def characters(paths):
    found = set(ALWAYS)
    for path in paths:
        with open(path, encoding="utf-8") as file:
            source = file.read()
        if path.endswith(".html"):
            texts = html_texts(source)
        elif path.endswith(".js"):
            texts = js_texts(source)
        else:
            texts = cpp_texts(source)
        for text in texts:
            found.update(ch for ch in text if ch.isprintable() or ch == "\u3000")
    return "".join(sorted(found))


def open_face(path, family):
    """The face of `family` in a collection (the .ttc files hold JP, KR, SC, TC, HK, ...) or the
    only face of a plain font file."""
    count = len(TTCollection(path).fonts) if path.lower().endswith((".ttc", ".otc")) else 1
    for number in range(count):
        face = TTFont(path, fontNumber=number, lazy=True)
        if family in {face["name"].getDebugName(1), face["name"].getDebugName(16)}:
            return TTFont(path, fontNumber=number)
    sys.exit(f"{path}: no face of the family {family!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--font", required=True, help="the .ttc/.otc collection or .otf file")
    parser.add_argument("--family", default="Noto Sans CJK JP")
    parser.add_argument("--output", required=True, help="the .woff2 file to write")
    parser.add_argument("sources", nargs="+", help="C++ sources, JavaScript modules and HTML pages with the texts")
    arguments = parser.parse_args()

    face = open_face(arguments.font, arguments.family)
    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.desubroutinize = True
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters(arguments.sources))
    subsetter.subset(face)
    subset.save_font(face, arguments.output, options)


if __name__ == "__main__":
    main()
