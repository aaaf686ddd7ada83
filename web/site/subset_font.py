#!/usr/bin/env python3
"""Cuts a WOFF2 subset of one face of an OpenType font (or collection) down to the characters
a screen can show: the string literals of the cores' sources and of the page's modules, the texts
of the page, and a few characters that appear only by computation (the full-width digits).

The site carries each face in two parts. The page's own part holds what the drill's window draws
and is preloaded with it; the card's part holds only what the card's screens draw beyond that, and
comes with the card's style sheet, its unicode-range naming exactly its characters, so that the
drill never fetches or decodes a glyph only the card shows. `--less` names the sources of the
page's part, whose characters the card's part leaves out, and `--face-rule` writes the card's
@font-face rule with that range.

Of the window, only the form's bold controls are drawn bold (the ＝, which never changes): with
`--bold-of`, their texts are what the page's bold part needs, and nothing else.

Every character asked for must be in the cut font: one the font lacks would be drawn in whatever
font the device has, so the build stops instead."""

import argparse
import json
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

# Shown without appearing whole in any source: numbers are built digit by digit, labels that do not
# fit end with an ellipsis. Code builds them, so they come with any C++ or JavaScript source.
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


def bold_texts(form):
    """What the form's bold controls draw on the page: their texts and items."""
    for control in form["controls"]:
        if control.get("bold") and control.get("only") != "desktop":
            yield control.get("text", "")
            yield from control.get("items", [])


def shown(text):
    return {ch for ch in text if ch.isprintable() or ch == "\u3000"}


def characters(paths, bold_forms=()):
    found = set()
    for path in paths:
        with open(path, encoding="utf-8") as file:
            source = file.read()
        if path.endswith(".html"):
            texts = html_texts(source)
        elif path.endswith(".js"):
            found.update(ALWAYS)
            texts = js_texts(source)
        else:
            found.update(ALWAYS)
            texts = cpp_texts(source)
        for text in texts:
            found.update(shown(text))
    for path in bold_forms:
        with open(path, encoding="utf-8") as file:
            for text in bold_texts(json.load(file)):
                found.update(shown(text))
    return found


def unicode_range(codes):
    """A CSS unicode-range of the code points, runs of neighbours joined."""
    runs = []
    for code in sorted(codes):
        if runs and runs[-1][1] == code - 1:
            runs[-1][1] = code
        else:
            runs.append([code, code])
    return ", ".join(f"U+{a:X}" if a == b else f"U+{a:X}-{b:X}" for a, b in runs)


def open_face(path, family):
    """The face of `family` in a collection (the .ttc files hold JP, KR, SC, TC, HK, ...) or the
    only face of a plain font file."""
    count = len(TTCollection(path).fonts) if path.lower().endswith((".ttc", ".otc")) else 1
    for number in range(count):
        face = TTFont(path, fontNumber=number, lazy=True)
        if family in {face["name"].getDebugName(1), face["name"].getDebugName(16)}:
            # The source's own date stays in the subset, so that the same characters give the same
            # file, and so the same tag and no new version of the site.
            return TTFont(path, fontNumber=number, recalcTimestamp=False)
    sys.exit(f"{path}: no face of the family {family!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, fromfile_prefix_chars="@",
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--font", required=True, help="the .ttc/.otc collection or .otf file")
    parser.add_argument("--family", default="Noto Sans CJK JP")
    parser.add_argument("--output", required=True, help="the .woff2 file to write")
    parser.add_argument("--bold-of", action="append", default=[], metavar="FORM",
                        help="a window form (form/window.json) whose bold controls' texts are wanted")
    parser.add_argument("--less", nargs="+", default=[], metavar="SOURCE",
                        help="sources whose characters another part of the face holds, left out")
    parser.add_argument("--less-bold-of", action="append", default=[], metavar="FORM",
                        help="as --bold-of, for characters to leave out")
    parser.add_argument("--face-rule", metavar="FILE",
                        help="write this part's @font-face rule, with its unicode-range, to FILE")
    parser.add_argument("--css-family", help="the rule's font-family")
    parser.add_argument("--css-weight", help="the rule's font-weight")
    parser.add_argument("--css-url", help="the rule's address of the .woff2")
    parser.add_argument("sources", nargs="*",
                        help="C++ sources, JavaScript modules and HTML pages with the texts "
                             "(@FILE: the sources FILE names, one a line)")
    arguments = parser.parse_args()
    if arguments.face_rule and not (arguments.css_family and arguments.css_weight and arguments.css_url):
        parser.error("--face-rule needs --css-family, --css-weight and --css-url")

    wanted = characters(arguments.sources, arguments.bold_of)
    wanted -= characters(arguments.less, arguments.less_bold_of)
    if not wanted:
        sys.exit(f"{arguments.output}: no character to cut")

    face = open_face(arguments.font, arguments.family)
    cmap = face.getBestCmap()
    missing = sorted(ch for ch in wanted if ord(ch) not in cmap)
    if missing:
        sys.exit(f"{arguments.font} ({arguments.family}) lacks {' '.join(missing)} "
                 f"({', '.join(f'U+{ord(ch):04X}' for ch in missing)})")

    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.desubroutinize = True
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(sorted(wanted)))
    subsetter.subset(face)
    subset.save_font(face, arguments.output, options)

    if arguments.face_rule:
        with open(arguments.face_rule, "w", encoding="utf-8") as rule:
            rule.write("@font-face {\n"
                       f"  font-family: {json.dumps(arguments.css_family)};\n"
                       f"  font-weight: {arguments.css_weight};\n"
                       "  font-display: block;\n"
                       f"  src: url({json.dumps(arguments.css_url)}) format(\"woff2\");\n"
                       f"  unicode-range: {unicode_range(ord(ch) for ch in wanted)};\n"
                       "}\n")


if __name__ == "__main__":
    main()
